#!/usr/bin/python3
"""Draws every picture Stampwell ships: the program icon in the hicolor sizes, the hand pointer
HAND-M.CUR and the drag pointer drag.ico.

The outputs are committed beside this script, so a build needs no Python; run it again after
changing a drawing:  /usr/bin/python3 data/make_artwork.py data
"""
import os
import struct
import sys

from PIL import Image, ImageDraw

ICON_SIZES = (16, 24, 32, 48, 64, 128, 256)
SUPERSAMPLE = 4

# The hand pointer, drawn pixel by pixel so it stays crisp at its one size: "#" outline, "." fill,
# blank transparent. The fingertip is the hot spot.
HAND_ROWS = [
    "     ##            ",
    "    #..#           ",
    "    #..#           ",
    "    #..#           ",
    "    #..#           ",
    "    #..###         ",
    "    #..#..###      ",
    "    #..#..#..##    ",
    "    #..#..#..#.#   ",
    "##  #........#..#  ",
    "#..##...........#  ",
    "#...#...........#  ",
    " #..............#  ",
    "  #.............#  ",
    "  #.............#  ",
    "   #...........#   ",
    "   #...........#   ",
    "    #.........#    ",
    "    #.........#    ",
    "    ###########    ",
]
HAND_ORIGIN = (2, 1)
HAND_HOTSPOT = (HAND_ORIGIN[0] + 5, HAND_ORIGIN[1])


def draw_icon(size):
    """The program icon: a stack of documents receiving a stamp."""
    big = size * SUPERSAMPLE
    s = big / 256.0
    img = Image.new("RGBA", (big, big), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)

    def box(x0, y0, x1, y1):
        return [round(x0 * s), round(y0 * s), round(x1 * s), round(y1 * s)]

    d.rounded_rectangle(box(8, 8, 248, 248), radius=round(44 * s), fill=(38, 92, 160, 255))
    for shift, shade in ((24, 170), (12, 210)):
        d.rectangle(box(56 + shift, 40 - shift // 2, 176 + shift, 200 - shift // 2),
                    fill=(shade, shade, 235, 255))
    page = [(56, 40), (152, 40), (176, 64), (176, 200), (56, 200)]
    d.polygon([(round(x * s), round(y * s)) for x, y in page], fill=(255, 255, 255, 255))
    d.polygon([(round(x * s), round(y * s)) for x, y in ((152, 40), (152, 64), (176, 64))],
              fill=(200, 210, 225, 255))
    for y in range(80, 180, 22):
        d.rectangle(box(72, y, 160, y + 8), fill=(190, 200, 215, 255))
    # The mark the stamp leaves, half hidden under the stamp itself.
    d.ellipse(box(96, 128, 168, 200), outline=(200, 40, 40, 255), width=max(1, round(10 * s)))
    # The stamp: knob, neck, base.
    d.ellipse(box(168, 84, 216, 132), fill=(240, 150, 30, 255))
    d.rectangle(box(182, 120, 202, 168), fill=(200, 110, 20, 255))
    d.rounded_rectangle(box(150, 164, 234, 196), radius=round(8 * s), fill=(240, 150, 30, 255))
    d.rectangle(box(150, 196, 234, 208), fill=(200, 40, 40, 255))
    return clear_faint_alpha(img.resize((size, size), Image.LANCZOS))


def clear_faint_alpha(img):
    """Resampling leaves a faint haze around the shape; a corner meant to be see-through stays so."""
    alpha = img.getchannel("A").point(lambda a: 0 if a < 8 else a)
    img.putalpha(alpha)
    return img


def draw_hand():
    img = Image.new("RGBA", (32, 32), (0, 0, 0, 0))
    colours = {"#": (0, 0, 0, 255), ".": (255, 255, 255, 255)}
    for row, line in enumerate(HAND_ROWS):
        for col, ch in enumerate(line):
            if ch in colours:
                img.putpixel((HAND_ORIGIN[0] + col, HAND_ORIGIN[1] + row), colours[ch])
    return img


def draw_drag_pointer():
    """An entry being carried up or down the list: a row between two arrows."""
    big = 32 * SUPERSAMPLE
    s = SUPERSAMPLE
    img = Image.new("RGBA", (big, big), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)

    def pts(points):
        return [(x * s, y * s) for x, y in points]

    black, white, blue = (0, 0, 0, 255), (255, 255, 255, 255), (38, 92, 160, 255)
    up = [(16, 1), (25, 10), (19, 10), (19, 12), (13, 12), (13, 10), (7, 10)]
    down = [(x, 32 - y) for x, y in up]
    for arrow in (up, down):
        d.polygon(pts(arrow), fill=white, outline=black, width=s)
    d.rectangle([3 * s, 13 * s, 29 * s, 19 * s], fill=blue, outline=black, width=s)
    return clear_faint_alpha(img.resize((32, 32), Image.LANCZOS))


def dib_entry(img):
    """A 32-bit BITMAPINFOHEADER image with its AND mask, as .ico and .cur files hold it."""
    w, h = img.size
    header = struct.pack("<IiiHHIIiiII", 40, w, 2 * h, 1, 32, 0, 0, 0, 0, 0, 0)
    colour = bytearray()
    for y in reversed(range(h)):
        for x in range(w):
            r, g, b, a = img.getpixel((x, y))
            colour += bytes((b, g, r, a))
    mask_row = ((w + 31) // 32) * 4
    mask = bytearray()
    for y in reversed(range(h)):
        row = bytearray(mask_row)
        for x in range(w):
            if img.getpixel((x, y))[3] == 0:
                row[x // 8] |= 0x80 >> (x % 8)
        mask += row
    return header + bytes(colour) + bytes(mask)


def icon_file(img, kind, hotspot=(0, 0)):
    """kind 1 is an icon (.ico), kind 2 a cursor (.cur), whose entry carries the hot spot where
    an icon keeps its planes and bit count."""
    body = dib_entry(img)
    w, h = img.size
    if kind == 2:
        fields = hotspot
    else:
        fields = (1, 32)
    entry = struct.pack("<BBBBHHII", w % 256, h % 256, 0, 0, fields[0], fields[1], len(body), 22)
    return struct.pack("<HHH", 0, kind, 1) + entry + body


def main(out_dir):
    icon_dir = os.path.join(out_dir, "icons")
    os.makedirs(icon_dir, exist_ok=True)
    for size in ICON_SIZES:
        draw_icon(size).save(os.path.join(icon_dir, "stampwell-%d.png" % size), optimize=True)
    with open(os.path.join(out_dir, "HAND-M.CUR"), "wb") as f:
        f.write(icon_file(draw_hand(), 2, HAND_HOTSPOT))
    with open(os.path.join(out_dir, "drag.ico"), "wb") as f:
        f.write(icon_file(draw_drag_pointer(), 1))


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.abspath(__file__)))
