#!/usr/bin/env python3
"""Makes the sample pictures that ship with Zova10, from nothing but code.

    bouncing-ball.gif   an animated GIF, 96x64, 8 frames: a ball that bounces
                        across a pale sky. Each frame is a small image of the ball
                        and its shadow, placed where the ball is, with a
                        transparent colour around the ball and disposal method 2
                        (restore to background), so every frame shows the ball
                        once, without a trail of the earlier ones.
    lakeside.jpg        a photo-like landscape, 320x240: sky, sun, mountains,
                        hills and a lake that mirrors them, with a little grain.
    marble.png          a glass marble, 48x48, with real transparency: an RGBA
                        PNG whose edge is smoothed into the background, whose
                        glass lets a third of what lies behind it through and
                        whose soft shadow fades out.

The GIF is written here byte by byte (with its own LZW encoder), the PNG too
(its image data compressed with Python's zlib); the JPEG is written as a PPM
file and encoded by cjpeg (Debian: libjpeg-turbo-progs).
The outputs are committed, so nothing needs this script at run time.

    python3 samples/make_samples.py [OUTPUT_FOLDER]
"""

import math
import os
import random
import shutil
import struct
import subprocess
import sys
import tempfile
import zlib

# ---------------------------------------------------------------------------
# GIF writing
# ---------------------------------------------------------------------------


def lzw_encode(indices, min_code_size):
    """The LZW code stream of a GIF image, packed into bytes (low bit first)."""
    clear = 1 << min_code_size
    end = clear + 1
    out = bytearray()
    bit_buffer = 0
    bit_count = 0

    def emit(code, width):
        nonlocal bit_buffer, bit_count
        bit_buffer |= code << bit_count
        bit_count += width
        while bit_count >= 8:
            out.append(bit_buffer & 0xFF)
            bit_buffer >>= 8
            bit_count -= 8

    def fresh_table():
        return {(i,): i for i in range(clear)}

    table = fresh_table()
    next_code = end + 1
    width = min_code_size + 1
    emit(clear, width)
    prefix = ()
    for index in indices:
        candidate = prefix + (index,)
        if candidate in table:
            prefix = candidate
            continue
        emit(table[prefix], width)
        if next_code < 4096:
            table[candidate] = next_code
            next_code += 1
            # The decoder widens its codes once the table reaches the width's limit.
            if next_code > (1 << width) and width < 12:
                width += 1
        else:
            emit(clear, width)
            table = fresh_table()
            next_code = end + 1
            width = min_code_size + 1
        prefix = (index,)
    if prefix:
        emit(table[prefix], width)
    emit(end, width)
    if bit_count:
        out.append(bit_buffer & 0xFF)
    return bytes(out)


def sub_blocks(data):
    """Data split into GIF sub-blocks of at most 255 bytes, ended by a zero block."""
    out = bytearray()
    for start in range(0, len(data), 255):
        chunk = data[start:start + 255]
        out.append(len(chunk))
        out += chunk
    out.append(0)
    return bytes(out)


def gif_file(width, height, palette, background_index, images, loop=True):
    """images: list of dicts with left, top, width, height, pixels (indices, rows
    top first), delay (hundredths of a second), disposal, transparent (index or None)."""
    colour_bits = max(1, math.ceil(math.log2(len(palette))))
    table_size = 1 << colour_bits
    padded = list(palette) + [(0, 0, 0)] * (table_size - len(palette))

    out = bytearray(b"GIF89a")
    # Logical screen descriptor: width, height, packed (global table, colour
    # resolution 8 bits, table size), background index, pixel aspect ratio.
    out += struct.pack("<HHBBB", width, height, 0x80 | 0x70 | (colour_bits - 1), background_index, 0)
    for red, green, blue in padded:
        out += bytes((red, green, blue))
    if loop:
        # Application extension NETSCAPE2.0: loop for ever.
        out += b"\x21\xFF\x0BNETSCAPE2.0\x03\x01" + struct.pack("<H", 0) + b"\x00"
    min_code_size = max(2, colour_bits)
    for image in images:
        transparent = image.get("transparent")
        packed = (image["disposal"] << 2) | (1 if transparent is not None else 0)
        # Graphic control extension: packed, delay, transparent index.
        out += b"\x21\xF9\x04" + struct.pack("<BHB", packed, image["delay"], transparent or 0) + b"\x00"
        # Image descriptor: left, top, width, height, packed (no local table, not interlaced).
        out += b"\x2C" + struct.pack("<HHHHB", image["left"], image["top"], image["width"], image["height"], 0)
        out.append(min_code_size)
        out += sub_blocks(lzw_encode(image["pixels"], min_code_size))
    out += b"\x3B"
    return bytes(out)


# ---------------------------------------------------------------------------
# The bouncing ball
# ---------------------------------------------------------------------------

SKY, BALL, HIGHLIGHT, SHADE, OUTLINE, SHADOW, SHADOW_EDGE, KEY = range(8)
BALL_PALETTE = [
    (224, 236, 248),  # SKY: the logical screen's background
    (214, 48, 49),    # BALL
    (255, 168, 150),  # HIGHLIGHT
    (150, 24, 36),    # SHADE
    (80, 12, 24),     # OUTLINE
    (140, 146, 160),  # SHADOW
    (184, 192, 206),  # SHADOW_EDGE
    (255, 0, 255),    # KEY: marks the transparent pixels, shown nowhere
]
SCREEN_WIDTH, SCREEN_HEIGHT = 96, 64
BALL_RADIUS = 9
GROUND_Y = 58        # where the shadow lies
FRAME_COUNT = 8


def ball_positions():
    """Centre of the ball in each frame: left to right, one bounce, landing in the last."""
    positions = []
    for frame in range(FRAME_COUNT):
        t = frame / (FRAME_COUNT - 1)
        x = 14 + t * (SCREEN_WIDTH - 28)
        height = 4 * t * (1 - t)             # 0 at both ends, 1 in the middle
        y = GROUND_Y - BALL_RADIUS - 2 - height * 30
        positions.append((round(x), round(y)))
    return positions


def ball_image(centre_x, centre_y, delay):
    left = centre_x - BALL_RADIUS - 1
    top = centre_y - BALL_RADIUS - 1
    right = centre_x + BALL_RADIUS + 2       # exclusive
    bottom = GROUND_Y + 3                    # exclusive; the shadow's rows included
    width, height = right - left, bottom - top
    shadow_half_width = BALL_RADIUS + 1 - (GROUND_Y - BALL_RADIUS - 2 - centre_y) // 6
    pixels = []
    for y in range(top, bottom):
        for x in range(left, right):
            dx, dy = x - centre_x, y - centre_y
            distance = math.hypot(dx, dy)
            if distance <= BALL_RADIUS - 1:
                # Light from the upper left.
                light = math.hypot(dx + 3, dy + 3)
                pixels.append(HIGHLIGHT if light < 3 else SHADE if dx + dy > 6 else BALL)
            elif distance <= BALL_RADIUS:
                pixels.append(OUTLINE)
            else:
                sx = (x - centre_x) / shadow_half_width
                sy = (y - GROUND_Y) / 2.2
                inside = sx * sx + sy * sy
                pixels.append(SHADOW if inside <= 0.55 else SHADOW_EDGE if inside <= 1 else KEY)
    return {"left": left, "top": top, "width": width, "height": height, "pixels": pixels,
            "delay": delay, "disposal": 2, "transparent": KEY}


def bouncing_ball_gif():
    images = []
    for frame, (x, y) in enumerate(ball_positions()):
        delay = 40 if frame == FRAME_COUNT - 1 else 8   # a pause once landed
        images.append(ball_image(x, y, delay))
    return gif_file(SCREEN_WIDTH, SCREEN_HEIGHT, BALL_PALETTE, SKY, images)


# ---------------------------------------------------------------------------
# PNG writing
# ---------------------------------------------------------------------------

PNG_SIGNATURE = b"\x89PNG\r\n\x1a\n"


def png_chunk(kind, data):
    """A chunk: length, type, data, and the CRC-32 of type and data."""
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)


def rgba_png_file(width, height, pixels):
    """pixels: width * height (red, green, blue, alpha) tuples, rows top first,
    straight alpha. An 8-bit RGBA file (colour type 6), each row filtered with
    the Sub filter, which suits smooth shading."""
    raw = bytearray()
    for y in range(height):
        row = b"".join(bytes(pixel) for pixel in pixels[y * width:(y + 1) * width])
        raw.append(1)  # filter type Sub: each byte less the one 4 bytes (a pixel) before
        raw += bytes((row[i] - (row[i - 4] if i >= 4 else 0)) & 0xFF for i in range(len(row)))
    # IHDR: width, height, bit depth 8, colour type 6 (RGBA), compression,
    # filter and interlace methods 0.
    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return (PNG_SIGNATURE + png_chunk(b"IHDR", header) + png_chunk(b"IDAT", zlib.compress(bytes(raw), 9))
            + png_chunk(b"IEND", b""))


# ---------------------------------------------------------------------------
# The glass marble
# ---------------------------------------------------------------------------

MARBLE_SIZE = 48
MARBLE_CENTRE = (22.0, 21.0)
MARBLE_RADIUS = 17.0
GLASS = (40, 110, 220)
GLASS_ALPHA = 170              # a third of what lies behind shows through
SHADOW_CENTRE = (27.0, 40.0)
SHADOW_RADII = (16.0, 5.0)
SHADOW_ALPHA = 110


def coverage(distance, radius):
    """How much of a pixel at `distance` from the centre a disc covers: a
    one-pixel ramp across the edge, so the rim blends with the background."""
    return max(0.0, min(1.0, radius + 0.5 - distance))


def over(top, bottom):
    """Straight-alpha `top` composed over `bottom` (both red, green, blue, alpha in 0..1)."""
    alpha = top[3] + bottom[3] * (1 - top[3])
    if alpha == 0:
        return (0.0, 0.0, 0.0, 0.0)
    colour = tuple((top[i] * top[3] + bottom[i] * bottom[3] * (1 - top[3])) / alpha for i in range(3))
    return colour + (alpha,)


def marble_pixel(x, y):
    px, py = x + 0.5, y + 0.5
    # The shadow on the ground: an ellipse fading out towards its rim.
    sx = (px - SHADOW_CENTRE[0]) / SHADOW_RADII[0]
    sy = (py - SHADOW_CENTRE[1]) / SHADOW_RADII[1]
    fade = max(0.0, 1 - math.hypot(sx, sy))
    pixel = (0.0, 0.0, 0.0, SHADOW_ALPHA / 255 * min(1.0, fade * 1.8))
    dx, dy = px - MARBLE_CENTRE[0], py - MARBLE_CENTRE[1]
    distance = math.hypot(dx, dy)
    covered = coverage(distance, MARBLE_RADIUS)
    if covered > 0:
        depth = min(1.0, distance / MARBLE_RADIUS)
        # Darker and denser towards the rim, lit from the upper left.
        light = max(0.0, 1 - math.hypot(dx + 6, dy + 7) / (MARBLE_RADIUS * 1.6))
        colour = tuple(min(1.0, c / 255 * (0.55 + 0.6 * light) + 0.25 * light ** 3) for c in GLASS)
        alpha = (GLASS_ALPHA + (255 - GLASS_ALPHA) * depth ** 4) / 255
        pixel = over(colour + (alpha * covered,), pixel)
        # The window's reflection: a small, nearly opaque highlight.
        glint = coverage(math.hypot(dx + 6.5, dy + 6.5), 3.2)
        if glint > 0:
            pixel = over((1.0, 1.0, 1.0, 0.92 * glint), pixel)
    return tuple(round(channel * 255) for channel in pixel)


def marble_png():
    pixels = [marble_pixel(x, y) for y in range(MARBLE_SIZE) for x in range(MARBLE_SIZE)]
    return rgba_png_file(MARBLE_SIZE, MARBLE_SIZE, pixels)


# ---------------------------------------------------------------------------
# The lakeside photograph
# ---------------------------------------------------------------------------

PHOTO_WIDTH, PHOTO_HEIGHT = 320, 240
HORIZON = 150


def ridge(x, seed, scale, roughness):
    """A mountain skyline: a sum of sines of growing frequency and falling height."""
    rng = random.Random(seed)
    total = 0.0
    amplitude = scale
    frequency = 0.012
    for _ in range(6):
        phase = rng.uniform(0, 2 * math.pi)
        total += amplitude * math.sin(x * frequency + phase)
        amplitude *= roughness
        frequency *= 2.1
    return total


def mix(a, b, t):
    t = max(0.0, min(1.0, t))
    return tuple(a[i] + (b[i] - a[i]) * t for i in range(3))


def scene_colour(x, y, sun):
    """The colour above the water line at (x, y)."""
    sky = mix((38, 78, 150), (250, 178, 110), (y / HORIZON) ** 1.6)
    distance = math.hypot(x - sun[0], y - sun[1])
    glow = math.exp(-distance / 38.0)
    colour = mix(sky, (255, 236, 190), glow)
    if distance < 13:
        colour = (255, 246, 214)
    far = HORIZON - 48 + ridge(x, 7, 16, 0.5)
    near = HORIZON - 18 + ridge(x, 11, 12, 0.55)
    if y >= far:
        haze = (y - far) / max(1.0, HORIZON - far)
        colour = mix((104, 112, 150), (150, 140, 160), haze * 0.6)
    if y >= near:
        shade = (y - near) / max(1.0, HORIZON - near)
        colour = mix((62, 104, 58), (30, 62, 36), shade)
    return colour


def lakeside_pixels():
    rng = random.Random(2024)
    sun = (232, 86)
    rows = []
    for y in range(PHOTO_HEIGHT):
        row = bytearray()
        for x in range(PHOTO_WIDTH):
            if y < HORIZON:
                colour = scene_colour(x, y, sun)
            else:
                # The lake: the scene mirrored at the horizon, darker and bluer,
                # shifted sideways by ripples that grow towards the viewer.
                depth = y - HORIZON
                ripple = math.sin(depth * 0.9 + x * 0.05) * (1 + depth * 0.06)
                mirrored_y = max(0, HORIZON - 1 - depth)
                mirrored_x = min(PHOTO_WIDTH - 1, max(0, round(x + ripple)))
                colour = mix(scene_colour(mirrored_x, mirrored_y, sun), (20, 46, 76), 0.35 + depth / 260)
            grain = rng.gauss(0, 3.0)
            row += bytes(max(0, min(255, round(c + grain))) for c in colour)
        rows.append(bytes(row))
    return b"".join(rows)


def write_lakeside_jpeg(path):
    cjpeg = shutil.which("cjpeg")
    if not cjpeg:
        sys.exit("make_samples: cjpeg is needed for the JPEG sample (Debian: apt-get install libjpeg-turbo-progs)")
    with tempfile.TemporaryDirectory() as scratch:
        ppm = os.path.join(scratch, "lakeside.ppm")
        with open(ppm, "wb") as out:
            out.write(b"P6\n%d %d\n255\n" % (PHOTO_WIDTH, PHOTO_HEIGHT))
            out.write(lakeside_pixels())
        subprocess.run([cjpeg, "-quality", "88", "-optimize", "-outfile", path, ppm], check=True)


def main():
    if len(sys.argv) > 2 or (len(sys.argv) == 2 and sys.argv[1].startswith("-")):
        sys.exit("usage: make_samples.py [FOLDER]   (writes bouncing-ball.gif, lakeside.jpg and marble.png; "
                 "default: the folder of this script)")
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.abspath(__file__))
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, "bouncing-ball.gif"), "wb") as out:
        out.write(bouncing_ball_gif())
    with open(os.path.join(folder, "marble.png"), "wb") as out:
        out.write(marble_png())
    write_lakeside_jpeg(os.path.join(folder, "lakeside.jpg"))
    for name in ("bouncing-ball.gif", "lakeside.jpg", "marble.png"):
        print(os.path.join(folder, name), os.path.getsize(os.path.join(folder, name)), "bytes")


if __name__ == "__main__":
    main()
