#!/usr/bin/python3
"""Writes a large flat RGB document for the thumbnailer benchmark: no resources, no layers, a
PackBits merged image of coloured blocks that change from band to band, so that even a PSB of
billions of pixels stays a few hundred megabytes on disk while every pixel still has to be decoded.

Usage: make_big_document.py PATH WIDTH HEIGHT DEPTH   (DEPTH 8 or 16; a .psb PATH writes a PSB)"""
import struct
import sys

BLOCKS = 16


def run_bytes(value, length):
    """PackBits for `length` copies of one byte."""
    out = bytearray()
    while length >= 2:
        n = min(length, 128)
        out += struct.pack("bB", 1 - n, value)
        length -= n
    if length == 1:
        out += bytes([0, value])
    return bytes(out)


def row_values(channel, y, height):
    band = y * 255 // max(1, height - 1)
    return tuple((b * 16 + band + channel * 80) % 256 for b in range(BLOCKS))


def main():
    path, width, height, depth = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), int(sys.argv[4])
    psb = path.lower().endswith(".psb")
    sample_bytes = depth // 8  # 16-bit samples v * 257 store the byte v twice: one run per block
    edges = [width * b // BLOCKS for b in range(BLOCKS + 1)]
    cache = {}

    def encoded(values):
        if values not in cache:
            cache[values] = b"".join(run_bytes(v, (edges[b + 1] - edges[b]) * sample_bytes)
                                     for b, v in enumerate(values))
        return cache[values]

    rows = [row_values(c, y, height) for c in range(3) for y in range(height)]
    with open(path, "wb") as f:
        f.write(b"8BPS" + struct.pack(">H6xHIIHH", 2 if psb else 1, 3, height, width, depth, 3))
        f.write(struct.pack(">II", 0, 0))  # colour mode data, resources
        f.write(struct.pack(">Q" if psb else ">I", 0))  # no layer and mask information
        f.write(struct.pack(">H", 1))
        count = ">I" if psb else ">H"
        f.write(b"".join(struct.pack(count, len(encoded(r))) for r in rows))
        for r in rows:
            f.write(encoded(r))


if __name__ == "__main__":
    main()
