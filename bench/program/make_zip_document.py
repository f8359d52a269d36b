#!/usr/bin/python3
"""Writes a flat RGB 8-bit document whose merged image is ZIP-compressed (no prediction): coloured
blocks that change from band to band, so that 30000x30000 pixels stay a few megabytes on disk while
the whole stream still has to be inflated.

Usage: make_zip_document.py PATH WIDTH HEIGHT"""
import struct
import sys
import zlib

BLOCKS = 16


def row_bytes(channel, y, width, height):
    band = y * 255 // max(1, height - 1)
    edges = [width * b // BLOCKS for b in range(BLOCKS + 1)]
    return b"".join(bytes([(b * 16 + band + channel * 80) % 256]) * (edges[b + 1] - edges[b]) for b in range(BLOCKS))


def main():
    path, width, height = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
    deflate = zlib.compressobj(9, zlib.DEFLATED, 15, 9, zlib.Z_RLE)
    with open(path, "wb") as f:
        f.write(b"8BPS" + struct.pack(">H6xHIIHH", 1, 3, height, width, 8, 3))
        f.write(struct.pack(">III", 0, 0, 0))  # colour mode data, resources, layer and mask information
        f.write(struct.pack(">H", 2))
        for channel in range(3):
            previous, row = None, b""
            for y in range(height):
                band = y * 255 // max(1, height - 1)
                if band != previous:
                    row, previous = row_bytes(channel, y, width, height), band
                f.write(deflate.compress(row))
        f.write(deflate.flush())


if __name__ == "__main__":
    main()
