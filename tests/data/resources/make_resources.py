#!/usr/bin/env python3
"""Writes the two bitmaps the resource tests register (run from anywhere;
the files land beside this script and are committed):

  resource101.bmp  registered as integer id 101, 3 x 2 pixels, 24 bits
      top row:    red, green, blue
      bottom row: white, black, RGB(0x80, 0x40, 0x20)
  zova_named.bmp   registered by the name "ZOVA_NAMED", 2 x 3 pixels, 24 bits
      rows top to bottom: yellow, cyan / magenta, RGB(128, 128, 128) /
                          RGB(10, 20, 30), RGB(200, 100, 50)

The tests repeat these colours, so change both together.
"""
import os
import struct

def bmp24(rows):
    """rows: top row first, each a list of (r, g, b)."""
    height, width = len(rows), len(rows[0])
    stride = (width * 3 + 3) // 4 * 4
    pixels = b""
    for row in reversed(rows):  # bottom row first
        line = b"".join(bytes((b, g, r)) for (r, g, b) in row)
        pixels += line + b"\0" * (stride - len(line))
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(pixels), 2835, 2835, 0, 0)
    header = struct.pack("<2sIHHI", b"BM", 14 + len(info) + len(pixels), 0, 0, 14 + len(info))
    return header + info + pixels

here = os.path.dirname(os.path.abspath(__file__))
files = {
    "resource101.bmp": [[(255, 0, 0), (0, 255, 0), (0, 0, 255)],
                        [(255, 255, 255), (0, 0, 0), (0x80, 0x40, 0x20)]],
    "zova_named.bmp": [[(255, 255, 0), (0, 255, 255)],
                       [(255, 0, 255), (128, 128, 128)],
                       [(10, 20, 30), (200, 100, 50)]],
}
for name, rows in files.items():
    with open(os.path.join(here, name), "wb") as out:
        out.write(bmp24(rows))
