#!/usr/bin/python3
"""Independent check of documents the editor saved: reads each with psd-tools and says whether its
top layer is the watermark, named "Watermark", at the expected place, with the watermark's pixels
converted into the document's mode.

Usage: check_watermarked.py MANIFEST.json
The manifest lists {"document", "watermark", "left", "top"} entries. Prints one line per failure and
exits 1 if any; prints "ok N" otherwise."""

import io
import json
import sys

import numpy as np
from PIL import Image, ImageCms
from psd_tools import PSDImage
from psd_tools.constants import ColorMode, Resource


def srgb_encode(linear):
    linear = np.clip(linear, 0.0, 1.0)
    return np.where(linear <= 0.0031308, linear * 12.92, 1.055 * np.power(linear, 1 / 2.4) - 0.055)


def srgb_decode(encoded):
    return np.where(encoded <= 0.04045, encoded / 12.92, np.power((encoded + 0.055) / 1.055, 2.4))


def watermark_rgba(path):
    """The watermark as float RGBA in 0..1, read independently of the editor."""
    if path.lower().endswith((".psd", ".psb")):
        psd = PSDImage.open(path)
        image = psd.topil()
    else:
        image = Image.open(path)
    return np.asarray(image.convert("RGBA"), dtype=np.float64) / 255.0


def layer_as_rgb(psd, layer):
    """The layer's colour as sRGB floats and its transparency, converted the way an independent
    reader would: Little CMS through Pillow for CMYK and Lab, luminance for gray."""
    colour = layer.numpy("color").astype(np.float64)
    alpha = layer.numpy("shape")[:, :, 0].astype(np.float64)
    mode = psd.color_mode
    if psd.depth == 32 and mode in (ColorMode.RGB, ColorMode.GRAYSCALE):
        colour = srgb_encode(colour)
    icc = psd.image_resources.get_data(Resource.ICC_PROFILE)
    if mode == ColorMode.RGB:
        if icc and psd.depth != 32:
            image = Image.fromarray(np.clip(np.rint(colour[:, :, :3] * 255.0), 0, 255).astype(np.uint8), "RGB")
            rgb = ImageCms.profileToProfile(image, ImageCms.ImageCmsProfile(io.BytesIO(icc)),
                                            ImageCms.createProfile("sRGB"), renderingIntent=1, outputMode="RGB")
            return np.asarray(rgb, dtype=np.float64) / 255.0, alpha, "rgb"
        return colour[:, :, :3], alpha, "rgb"
    if mode in (ColorMode.GRAYSCALE, ColorMode.DUOTONE):
        return colour[:, :, :1], alpha, "gray"
    bytes8 = np.clip(np.rint(colour * 255.0), 0, 255).astype(np.uint8)
    if mode == ColorMode.CMYK:
        ink = Image.fromarray(255 - bytes8[:, :, :4], "CMYK")
        if icc:
            source = ImageCms.ImageCmsProfile(io.BytesIO(icc))
            rgb = ImageCms.profileToProfile(ink, source, ImageCms.createProfile("sRGB"),
                                            renderingIntent=1, outputMode="RGB")
        else:
            rgb = ink.convert("RGB")
        return np.asarray(rgb, dtype=np.float64) / 255.0, alpha, "cmyk"
    if mode == ColorMode.LAB:
        # Pillow keeps a and b as signed bytes where the file offsets them by 128.
        signed = bytes8[:, :, :3].copy()
        signed[:, :, 1:] = (signed[:, :, 1:].astype(np.int16) - 128).astype(np.uint8)
        lab = Image.fromarray(signed, "LAB")
        rgb = ImageCms.applyTransform(lab, ImageCms.buildTransformFromOpenProfiles(
            ImageCms.createProfile("LAB", 5000), ImageCms.createProfile("sRGB"), "LAB", "RGB", renderingIntent=1))
        return np.asarray(rgb, dtype=np.float64) / 255.0, alpha, "lab"
    raise ValueError("mode %s cannot hold a watermark layer" % mode)


TOLERANCE = {"rgb": 4.5 / 255, "gray": 3.5 / 255, "cmyk": 14 / 255, "lab": 8 / 255}


def check(entry):
    psd = PSDImage.open(entry["document"])
    layers = list(psd)
    if not layers:
        return "no layers"
    top = layers[-1]
    if top.name != "Watermark":
        return "top layer is %r, not 'Watermark'" % top.name
    if (top.left, top.top) != (entry["left"], entry["top"]):
        return "watermark at (%d, %d), expected (%d, %d)" % (top.left, top.top, entry["left"], entry["top"])
    expected = watermark_rgba(entry["watermark"])
    if (top.height, top.width) != expected.shape[:2]:
        return "watermark layer is %dx%d, expected %dx%d" % (top.width, top.height, expected.shape[1], expected.shape[0])
    colour, alpha, kind = layer_as_rgb(psd, top)
    alpha_error = np.abs(alpha - expected[:, :, 3]).max()
    if alpha_error > 2.5 / 255:
        return "transparency differs by %.1f/255" % (alpha_error * 255)
    want = expected[:, :, :3]
    if kind == "gray":
        luminance = srgb_decode(want) @ np.array([0.2126, 0.7152, 0.0722])
        want = srgb_encode(luminance)[:, :, None]
    visible = expected[:, :, 3] >= 0.5
    colour_error = np.abs(colour - want)[visible].max()
    if colour_error > TOLERANCE[kind]:
        return "%s colour differs by %.1f/255" % (kind, colour_error * 255)
    return None


def main():
    with open(sys.argv[1], encoding="utf-8") as f:
        entries = json.load(f)
    failures = 0
    for entry in entries:
        try:
            problem = check(entry)
        except Exception as error:  # a file psd-tools cannot read is a failure of the check
            problem = "unreadable: %r" % error
        if problem:
            failures += 1
            print("%s: %s" % (entry["document"], problem))
    if failures == 0:
        print("ok %d" % len(entries))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
