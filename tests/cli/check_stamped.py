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


def visible_box(watermark):
    """The part of the watermark that is not fully transparent, as (left, top, right, bottom)."""
    picture = watermark.composite()
    if "A" in picture.getbands():
        return picture.getchannel("A").getbbox()
    return 0, 0, watermark.width, watermark.height


def problems_of(source, result, watermark_size, visible, placement):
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
    x, y = expected_corner(placement, (after.width, after.height), watermark_size)
    # The visible part of the watermark at the placement, cut to the document.
    expected = (max(x + visible[0], 0), max(y + visible[1], 0),
                min(x + visible[2], after.width), min(y + visible[3], after.height))
    if tuple(layers[-1].bbox) != expected:
        yield "watermark at %s, expected %s" % (tuple(layers[-1].bbox), expected)


def main(arguments):
    watermark = PSDImage.open(arguments[0])
    visible = visible_box(watermark)
    placement = int(arguments[1])
    pairs = list(zip(arguments[2::2], arguments[3::2]))
    failed = False
    for source, result in pairs:
        try:
            problems = list(problems_of(source, result, (watermark.width, watermark.height), visible, placement))
        except Exception as error:  # a document the reader cannot read is the finding
            problems = ["cannot be read back: %s" % error]
        for problem in problems:
            print("%s: %s" % (result, problem))
            failed = True
    print("checked %d documents" % len(pairs))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
