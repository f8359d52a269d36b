#!/usr/bin/python3
"""Reads stamped documents back with an independent reader (Debian's python3-psd-tools) and checks
that each has the watermark as its new top layer, inside the area its placement gives.

Usage: check_stamped.py WATERMARK PLACEMENT SOURCE RESULT [SOURCE RESULT ...]
Prints one line per problem; exits 0 when every result passes, 1 otherwise, 77 without the reader."""
import sys

sys.dont_write_bytecode = True
try:
    from psd_tools import PSDImage
except ImportError:
    print("python3-psd-tools is not installed")
    sys.exit(77)


def expected_corner(placement, target, watermark):
    # Python's round() sends an exact half to the even neighbour, as the program does.
    (tw, th), (ww, wh) = target, watermark
    column, row = placement % 3, placement // 3
    x = (0, round(tw / 2 - ww / 2), round(tw - ww))[column]
    y = (0, round(th / 2 - wh / 2), round(th - wh))[row]
    return x, y


def problems_of(source, result, watermark_size, placement):
    before = PSDImage.open(source)
    after = PSDImage.open(result)
    if (after.width, after.height) != (before.width, before.height):
        yield "size changed from %sx%s to %sx%s" % (before.width, before.height, after.width, after.height)
    layers = list(after)
    if len(layers) != len(list(before)) + 1:
        yield "%d top-level layers, expected %d" % (len(layers), len(list(before)) + 1)
    if not layers or layers[-1].name != "Watermark":
        yield "top layer is %r" % (layers[-1].name if layers else None)
        return
    left, top, right, bottom = layers[-1].bbox
    x, y = expected_corner(placement, (after.width, after.height), watermark_size)
    # Only the part inside the document is kept, and transparent edges may be trimmed.
    area = (max(x, 0), max(y, 0), min(x + watermark_size[0], after.width), min(y + watermark_size[1], after.height))
    if not (right > left and bottom > top):
        yield "the watermark layer is empty"
    elif not (area[0] <= left and area[1] <= top and right <= area[2] and bottom <= area[3]):
        yield "watermark at %s, outside %s" % ((left, top, right, bottom), area)


def main(arguments):
    watermark = PSDImage.open(arguments[0])
    placement = int(arguments[1])
    pairs = list(zip(arguments[2::2], arguments[3::2]))
    failed = False
    for source, result in pairs:
        try:
            problems = list(problems_of(source, result, (watermark.width, watermark.height), placement))
        except Exception as error:  # a document the reader cannot read is the finding
            problems = ["cannot be read back: %s" % error]
        for problem in problems:
            print("%s: %s" % (result, problem))
            failed = True
    print("checked %d documents" % len(pairs))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
