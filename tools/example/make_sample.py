#!/usr/bin/env python3
"""Writes sample.bmp beside this script (committed; rerun after a change):
16 x 12 pixels, 24 bits. A magenta field (the top-left pixel, which the
example leaves out when it draws transparently) holding a blue square with a
yellow diamond inside it."""
import os
import struct

WIDTH, HEIGHT = 16, 12
MAGENTA, BLUE, YELLOW = (255, 0, 255), (0, 64, 192), (255, 220, 0)

def colour_at(x, y):
    if 2 <= x < 14 and 1 <= y < 11:
        return YELLOW if abs(x - 7.5) + abs(y - 5.5) <= 4 else BLUE
    return MAGENTA

stride = (WIDTH * 3 + 3) // 4 * 4
pixels = b""
for y in reversed(range(HEIGHT)):  # bottom row first
    line = b"".join(bytes((b, g, r)) for (r, g, b) in (colour_at(x, y) for x in range(WIDTH)))
    pixels += line + b"\0" * (stride - len(line))
info = struct.pack("<IiiHHIIiiII", 40, WIDTH, HEIGHT, 1, 24, 0, len(pixels), 2835, 2835, 0, 0)
header = struct.pack("<2sIHHI", b"BM", 14 + len(info) + len(pixels), 0, 0, 14 + len(info))
with open(os.path.join(os.path.dirname(os.path.abspath(__file__)), "sample.bmp"), "wb") as out:
    out.write(header + info + pixels)
