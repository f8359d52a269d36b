#!/usr/bin/python3
"""The installed thumbnailer as a file manager runs it: the command comes from the .thumbnailer
file's Exec line, and it runs under bwrap with read access to the input document only and write
access to the output folder only (besides the system's /usr). Every corpus document must give a
PNG of the right size that looks like an independent reader's picture of the document; damaged
documents must give none, quickly.

  thumbnail_check.py ROOT CORPUS_DIR    ROOT holds usr/share/thumbnailers and usr/bin, as an
                                        unpacked or installed package does
"""
import glob
import io
import os
import shlex
import shutil
import subprocess
import sys
import tempfile
import time
import zlib

sys.dont_write_bytecode = True  # keep the source tree clean
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from desktop_session import SKIP, TestFailure, check, test_status

try:
    import numpy
    from PIL import Image, ImageCms
    from psd_tools import PSDImage
except ImportError:  # the caller skips when the reader is missing
    PSDImage = None

THUMBNAILER_FILE = "usr/share/thumbnailers/stampwell.thumbnailer"
SIZES = (128, 256)
# Mean absolute difference per channel (0..255) allowed between our thumbnail and the reference
# shrunk to the same size: resampling and colour conversions differ a little, a wrong channel
# order, mode or depth conversion costs tens.
MEAN_DIFFERENCE_LIMIT = 6.0
SECONDS_LIMIT = 10.0
PEAK_KB_LIMIT = 64 * 1024


def exec_line(root):
    path = os.path.join(root, THUMBNAILER_FILE)
    check(os.path.isfile(path), "%s is missing" % THUMBNAILER_FILE)
    entries = {}
    with open(path) as f:
        check(f.readline().strip() == "[Thumbnailer Entry]", "the .thumbnailer file has no entry group")
        for line in f:
            if "=" in line:
                key, value = line.rstrip("\n").split("=", 1)
                entries[key] = value
    check("image/vnd.adobe.photoshop" in entries.get("MimeType", "").split(";"),
          "the thumbnailer does not claim image/vnd.adobe.photoshop")
    return entries["Exec"]


def command_for(exec_template, size, document, output):
    """Expands the Exec line's field codes (%i, %o, %s, %u, %%) as freedesktop.org's thumbnailers use them."""
    codes = {"%s": str(size), "%i": document, "%o": output, "%u": "file://" + document, "%%": "%"}
    return [codes.get(word, word) for word in shlex.split(exec_template)]


def sandboxed(command, root, document, output_folder):
    """A sandbox like the one GNOME's thumbnail factory builds: no network, no other files."""
    return ["bwrap", "--ro-bind", "/usr", "/usr", "--ro-bind", "/etc/ld.so.cache", "/etc/ld.so.cache",
            "--symlink", "usr/lib", "/lib", "--symlink", "usr/lib64", "/lib64", "--symlink", "usr/bin", "/bin",
            "--proc", "/proc", "--dev", "/dev", "--chdir", "/", "--unshare-all", "--die-with-parent",
            "--clearenv", "--setenv", "PATH", os.path.join(root, "usr/bin") + ":/usr/bin",
            "--ro-bind", os.path.join(root, "usr"), os.path.join(root, "usr"),
            "--ro-bind", document, document, "--bind", output_folder, output_folder] + command


def run_thumbnailer(root, exec_template, size, document, output_folder):
    """Returns (exit code, output path or None, seconds, peak KB, stderr)."""
    output = os.path.join(output_folder, "thumbnail.png")
    measures = os.path.join(tempfile.gettempdir(), "stampwell-thumbnailer-time-%d" % os.getpid())
    command = ["/usr/bin/time", "-f", "%e %M", "-o", measures] + sandboxed(
        command_for(exec_template, size, document, output), root, document, output_folder)
    started = time.monotonic()
    result = subprocess.run(command, capture_output=True, text=True, timeout=60)
    seconds = time.monotonic() - started
    with open(measures) as f:
        peak_kb = int(f.read().split()[-1])
    os.unlink(measures)
    leftovers = sorted(set(os.listdir(output_folder)) - {"thumbnail.png"})
    check(not leftovers, "the thumbnailer left %s in the output folder" % leftovers)
    return result.returncode, output if os.path.exists(output) else None, seconds, peak_kb, result.stderr


def on_white(image):
    image = image.convert("RGBA")
    white = Image.new("RGBA", image.size, (255, 255, 255, 255))
    return numpy.asarray(Image.alpha_composite(white, image).convert("RGB"), dtype=numpy.float64)


def srgb_encoded(linear):
    linear = numpy.clip(linear, 0.0, 1.0)
    return numpy.where(linear <= 0.0031308, linear * 12.92, 1.055 * linear ** (1 / 2.4) - 0.055)


def as_display_image(psd, image):
    """psd-tools' picture made comparable with what a screen should show, where psd-tools leaves
    a step out: 32-bit documents hold linear light, which it hands out unencoded; it takes the
    white matte off RGBA merged images but not off grey ones; Lab needs a colour transform."""
    if psd.depth == 32 and image.mode in ("RGB", "RGBA"):
        values = psd.numpy()  # floats, channels last
        encoded = srgb_encoded(values[..., :3])
        if values.shape[-1] > 3:
            encoded = numpy.concatenate([encoded, numpy.clip(values[..., 3:4], 0, 1)], axis=-1)
        return Image.fromarray(numpy.round(encoded * 255).astype(numpy.uint8), image.mode)
    if image.mode == "LA":
        grey, alpha = (numpy.asarray(band, dtype=numpy.float64) for band in image.split())
        unmatted = numpy.where(alpha > 0, (grey + alpha - 255) * 255 / numpy.maximum(alpha, 1), 0)
        grey = Image.fromarray(numpy.clip(numpy.round(unmatted), 0, 255).astype(numpy.uint8), "L")
        return Image.merge("LA", (grey, image.split()[1]))
    if image.mode == "LAB":
        transform = ImageCms.buildTransform(ImageCms.createProfile("LAB"), ImageCms.createProfile("sRGB"),
                                            "LAB", "RGB")
        return ImageCms.applyTransform(image, transform)
    return image


def reference_picture(document):
    """The document as an independent reader shows it: psd-tools' merged image or, where the
    document keeps only a placeholder there, its decoding of the embedded thumbnail (what the
    thumbnailer shows then); ImageMagick for the few documents psd-tools refuses."""
    try:
        psd = PSDImage.open(document)
        merged = psd.topil()
        if merged is not None:
            return as_display_image(psd, merged), "psd-tools"
        if psd.has_thumbnail():
            return psd.thumbnail(), "psd-tools' thumbnail"
    except Exception:
        pass
    png = subprocess.run(["convert", document + "[0]", "png:-"], capture_output=True, timeout=60).stdout
    return Image.open(io.BytesIO(png)), "ImageMagick"


def expected_size(width, height, longest):
    longer = max(width, height)
    if longer <= longest:
        return width, height
    return max(1, round(width * longest / longer)), max(1, round(height * longest / longer))


def check_document(root, exec_template, document, work):
    reference, reader = reference_picture(document)
    worst = 0.0
    for size in SIZES:
        code, output, seconds, peak_kb, errors = run_thumbnailer(root, exec_template, size, document, work)
        name = "%s at %d" % (os.path.basename(document), size)
        check(code == 0 and output, "%s: exit %d, no thumbnail: %s" % (name, code, errors.strip()))
        check(seconds < SECONDS_LIMIT, "%s took %.1f s" % (name, seconds))
        check(peak_kb < PEAK_KB_LIMIT, "%s peaked at %d KB" % (name, peak_kb))
        thumbnail = Image.open(output)
        thumbnail.load()
        os.unlink(output)
        check(thumbnail.format == "PNG", "%s is not a PNG" % name)
        check(thumbnail.size == expected_size(reference.width, reference.height, size),
              "%s is %s, expected %s" % (name, thumbnail.size, expected_size(reference.width, reference.height, size)))
        shrunk = reference.convert("RGBA").resize(thumbnail.size, Image.BOX)
        difference = numpy.abs(on_white(thumbnail) - on_white(shrunk)).mean()
        check(difference <= MEAN_DIFFERENCE_LIMIT,
              "%s differs from %s's picture by %.2f on average" % (name, reader, difference))
        worst = max(worst, difference)
    return worst, reader


def flat_document(width, height, compression, image_data):
    """A 3-channel 8-bit RGB header claiming width x height, no resources or layers."""
    header = b"8BPS" + (1).to_bytes(2, "big") + bytes(6) + (3).to_bytes(2, "big")
    header += height.to_bytes(4, "big") + width.to_bytes(4, "big") + (8).to_bytes(2, "big") + (3).to_bytes(2, "big")
    return header + bytes(12) + compression.to_bytes(2, "big") + image_data


def damaged_documents(corpus, folder):
    """A truncated document, one whose compressed rows are garbage, and headers that claim a huge
    image in a tiny file: with too short an RLE row table, and with a deflate stream that ends
    long before the claimed rows."""
    source = os.path.join(corpus, "psdtools_0layers.psd")  # 1600x1200, RLE rows
    with open(source, "rb") as f:
        data = f.read()
    made = {}
    made["truncated.psd"] = data[:len(data) // 2]
    garbage = bytearray(data)
    for i in range(len(data) - 20000, len(data) - 10, 7):
        garbage[i] = 0x80 if i % 2 else 0x7f
    made["garbage-rows.psd"] = bytes(garbage)
    made["huge-rle.psd"] = flat_document(30000, 30000, 1, bytes(4000))
    made["huge-zip.psd"] = flat_document(30000, 30000, 3, zlib.compress(bytes(1 << 20), 9))
    paths = []
    for name, content in made.items():
        path = os.path.join(folder, name)
        with open(path, "wb") as f:
            f.write(content)
        paths.append(path)
    return paths


def check_all(root, corpus):
    exec_template = exec_line(root)
    documents = sorted(glob.glob(os.path.join(corpus, "*.psd")) + glob.glob(os.path.join(corpus, "*.psb")))
    check(documents, "no documents in %s" % corpus)
    work = tempfile.mkdtemp(prefix="stampwell-thumbnails-")
    inputs = tempfile.mkdtemp(prefix="stampwell-damaged-")
    try:
        worst = (0.0, "")
        for document in documents:
            difference, reader = check_document(root, exec_template, document, work)
            print("%-58s mean difference %5.2f (%s)" % (os.path.basename(document), difference, reader))
            worst = max(worst, (difference, os.path.basename(document)))
        for damaged in damaged_documents(corpus, inputs):
            code, output, seconds, _, errors = run_thumbnailer(root, exec_template, 256, damaged, work)
            name = os.path.basename(damaged)
            check(code != 0, "%s: the damaged document exited 0" % name)
            check(output is None, "%s: the damaged document left a thumbnail" % name)
            check(seconds < SECONDS_LIMIT, "%s: refusing took %.1f s" % (name, seconds))
            print("%-58s refused (exit %d): %s" % (name, code, errors.strip().splitlines()[-1]))
        print("%d of %d documents thumbnailed under bwrap; largest mean difference %.2f (%s)"
              % (len(documents), len(documents), worst[0], worst[1]))
    finally:
        shutil.rmtree(work, ignore_errors=True)
        shutil.rmtree(inputs, ignore_errors=True)


def corpus_or_skip(corpus):
    if os.path.isdir(corpus):
        return True
    if os.environ.get("CI") == "true":
        raise TestFailure("the corpus is missing: %s" % corpus)
    print("skipped: the corpus is missing: %s" % corpus)
    return False


def main():
    if len(sys.argv) != 3:
        print(__doc__)
        return 2
    return test_status(check_here, sys.argv[1], sys.argv[2])


def check_here(thumbnailer, corpus):
    if not can_check(corpus):
        return SKIP
    check_all(os.path.abspath(thumbnailer), os.path.abspath(corpus))


def can_check(corpus):
    """False, after saying why, when the tools or the corpus are missing; under CI a missing tool
    fails the test instead."""
    if PSDImage is None or shutil.which("bwrap") is None:
        check(os.environ.get("CI") != "true", "bwrap or python3-psd-tools is missing")
        print("skipped: needs bwrap (bubblewrap) and python3-psd-tools")
        return False
    return corpus_or_skip(corpus)


if __name__ == "__main__":
    sys.exit(main())
