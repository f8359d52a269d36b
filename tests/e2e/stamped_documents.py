"""Checks a stamped document with an independent reader (Debian's python3-psd-tools): the watermark
is the top layer, nothing underneath was lost, and it sits where the placement puts it."""
import os

from desktop_session import TestFailure, check

try:
    from psd_tools import PSDImage
except ImportError:  # the callers skip when the reader is missing
    PSDImage = None

LAYERED_EXTENSIONS = (".psd", ".psb")
BOTTOM_RIGHT = 8


def document_size(path):
    psd = PSDImage.open(path)
    return psd.width, psd.height


def expected_offset(placement, target, watermark):
    """The watermark's top-left corner for the placements this check knows."""
    (tw, th), (ww, wh) = target, watermark
    columns = {0: 0, 1: round(tw / 2 - ww / 2), 2: round(tw - ww)}
    rows = {0: 0, 1: round(th / 2 - wh / 2), 2: round(th - wh)}
    return columns[placement % 3], rows[placement // 3]


def check_stamped(source, result, watermark_size, placement=BOTTOM_RIGHT):
    name = os.path.basename(result)
    check(os.path.isfile(result), "%s was not written" % result)
    check(os.path.getsize(result) > 0, "%s is empty" % result)
    if not name.lower().endswith(LAYERED_EXTENSIONS):
        return
    try:
        before = PSDImage.open(source)
        after = PSDImage.open(result)
    except Exception as error:  # any reader failure is the finding
        raise TestFailure("%s cannot be read back: %s" % (name, error))
    check((after.width, after.height) == (before.width, before.height), "%s changed its size" % name)
    layers = list(after)
    check(layers, "%s has no layers" % name)
    top = layers[-1]
    check(top.name == "Watermark", '%s: the top layer is "%s", not "Watermark"' % (name, top.name))
    check(len(layers) == len(list(before)) + 1,
          "%s: %d top-level layers, expected the original %d plus the watermark"
          % (name, len(layers), len(list(before))))
    x, y = expected_offset(placement, (after.width, after.height), watermark_size)
    left, top_edge, right, bottom = top.bbox
    check(right > left and bottom > top_edge, "%s: the watermark layer is empty" % name)
    check(x <= left and y <= top_edge and right <= x + watermark_size[0] and bottom <= y + watermark_size[1],
          "%s: watermark at %s, outside the placement's area %s"
          % (name, top.bbox, (x, y, x + watermark_size[0], y + watermark_size[1])))


def check_output_folder(sources, output_folder, watermark_size, placement=BOTTOM_RIGHT):
    """Every source has its stamped namesake in the output folder, and nothing else is there."""
    expected = sorted(os.path.basename(s) for s in sources)
    written = sorted(os.listdir(output_folder))
    check(written == expected, "output folder holds %s, expected %s" % (written, expected))
    for source in sources:
        check_stamped(source, os.path.join(output_folder, os.path.basename(source)), watermark_size, placement)
