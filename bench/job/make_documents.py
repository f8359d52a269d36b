#!/usr/bin/python3
"""Writes benchmark documents: RGB 8-bit, WIDTHxHEIGHT, four layers (a background, two shapes and a
gradient band), PackBits-compressed, with a merged image. A few distinct documents are written and
then copied, so that generating 200 of them takes seconds.

Usage: make_documents.py FOLDER COUNT [WIDTH HEIGHT]
Also writes FOLDER/../watermark.psd (300x120, two layers)."""
import os
import shutil
import struct
import sys

import numpy as np

DISTINCT = 4


def packbits_row(row):
    out = bytearray()
    n = len(row)
    i = 0
    while i < n:
        j = i + 1
        while j < n and j - i < 128 and row[j] == row[i]:
            j += 1
        if j - i >= 3:
            out += struct.pack("b", -(j - i - 1)) + bytes([row[i]])
            i = j
            continue
        # a literal run up to the next run of three equal bytes
        j = i
        while j < n and j - i < 128:
            if j + 2 < n and row[j] == row[j + 1] == row[j + 2]:
                break
            j += 1
        out += struct.pack("b", j - i - 1) + bytes(row[i:j])
        i = j
    return bytes(out)


def rle_channel(plane):
    rows = [packbits_row(r.tobytes()) for r in plane]
    return b"".join(struct.pack(">H", len(r)) for r in rows), b"".join(rows)


def pascal_name(name):
    raw = name.encode("ascii")
    data = bytes([len(raw)]) + raw
    return data + b"\0" * (-len(data) % 4)


def layer_planes(width, height, seed):
    rng = np.random.default_rng(seed)
    background = np.zeros((4, height, width), np.uint8)
    background[0], background[1], background[2] = 200 + seed, 190, 180
    background[3] = 255
    layers = [("Background", (0, 0, height, width), background)]
    for k in range(2):
        top, left = int(rng.integers(0, height // 2)), int(rng.integers(0, width // 2))
        h, w = height // 3, width // 3
        shape = np.zeros((4, h, w), np.uint8)
        shape[0:3] = rng.integers(0, 255, (3, 1, 1), dtype=np.uint8)
        shape[3] = 255
        layers.append(("Shape %d" % (k + 1), (top, left, top + h, left + w), shape))
    band_h = height // 6
    band = np.zeros((4, band_h, width), np.uint8)
    ramp = (np.arange(width) * 255 // max(width - 1, 1)).astype(np.uint8)
    band[0:3] = ramp
    band[3] = 160
    layers.append(("Band", (height // 2, 0, height // 2 + band_h, width), band))
    return layers


def composite(width, height, layers):
    canvas = np.zeros((3, height, width), np.float64)
    for _, (top, left, bottom, right), planes in layers:
        alpha = planes[3].astype(np.float64) / 255
        region = canvas[:, top:bottom, left:right]
        canvas[:, top:bottom, left:right] = region * (1 - alpha) + planes[0:3] * alpha
    return np.round(canvas).astype(np.uint8)


def document_bytes(width, height, layers):
    records, channel_data = b"", b""
    for name, (top, left, bottom, right), planes in layers:
        channels = b""
        for channel_id, plane in zip((0, 1, 2, -1), planes):
            counts, rows = rle_channel(plane)
            data = struct.pack(">H", 1) + counts + rows
            channels += struct.pack(">hI", channel_id, len(data))
            channel_data += data
        extra = struct.pack(">II", 0, 0) + pascal_name(name)
        records += struct.pack(">iiiiH", top, left, bottom, right, 4) + channels
        records += b"8BIMnorm" + bytes([255, 0, 8, 0]) + struct.pack(">I", len(extra)) + extra
    layer_info = struct.pack(">h", len(layers)) + records + channel_data
    layer_info += b"\0" * (len(layer_info) % 2)
    layer_section = struct.pack(">I", len(layer_info)) + layer_info + struct.pack(">I", 0)
    merged = composite(width, height, layers)
    all_counts, all_rows = b"", b""
    for plane in merged:
        counts, rows = rle_channel(plane)
        all_counts += counts
        all_rows += rows
    return (b"8BPS" + struct.pack(">H6xHIIHH", 1, 3, height, width, 8, 3) + struct.pack(">I", 0)
            + struct.pack(">I", 0) + struct.pack(">I", len(layer_section)) + layer_section
            + struct.pack(">H", 1) + all_counts + all_rows)


def watermark_bytes():
    width, height = 300, 120
    text = np.zeros((4, height, width), np.uint8)
    text[0:3] = 255
    text[3, 30:90, 20:280] = 200
    frame = np.zeros((4, height, width), np.uint8)
    frame[3, :4, :] = frame[3, -4:, :] = frame[3, :, :4] = frame[3, :, -4:] = 255
    return document_bytes(width, height, [("Text", (0, 0, height, width), text), ("Frame", (0, 0, height, width), frame)])


def main(folder, count, width=1200, height=900):
    os.makedirs(folder, exist_ok=True)
    distinct = []
    for seed in range(min(DISTINCT, count)):
        path = os.path.join(folder, "doc%03d.psd" % seed)
        with open(path, "wb") as out:
            out.write(document_bytes(width, height, layer_planes(width, height, seed)))
        distinct.append(path)
    for index in range(len(distinct), count):
        shutil.copyfile(distinct[index % len(distinct)], os.path.join(folder, "doc%03d.psd" % index))
    with open(os.path.join(os.path.dirname(os.path.abspath(folder)), "watermark.psd"), "wb") as out:
        out.write(watermark_bytes())


if __name__ == "__main__":
    args = sys.argv[1:]
    main(args[0], int(args[1]), *(int(a) for a in args[2:4]))
