#!/usr/bin/env bash
# Regenerates the JPEG fixtures of this folder (see README.md). Needs python3,
# cjpeg and djpeg (libjpeg-turbo-progs) and ImageMagick's convert.
set -euo pipefail
cd "$(dirname "$0")"
CONVERT=/usr/bin/convert

python3 - <<'PY'
# colour_37x23.ppm: red rises left to right, green top to bottom, blue along
# the diagonal, with a white and a black 4x4 square. Odd width: rows need a pad.
w, h = 37, 23
rows = []
for y in range(h):
    for x in range(w):
        r, g, b = x * 255 // (w - 1), y * 255 // (h - 1), (x + y) * 255 // (w + h - 2)
        if 2 <= x < 6 and 2 <= y < 6: r = g = b = 255
        if 30 <= x < 34 and 16 <= y < 20: r = g = b = 0
        rows.append(bytes((r, g, b)))
open("colour_37x23.ppm", "wb").write(b"P6\n%d %d\n255\n" % (w, h) + b"".join(rows))

# grey_19x11.pgm: a grey ramp left to right, darker towards the bottom.
w, h = 19, 11
data = bytes(max(0, x * 255 // (w - 1) - y * 10) for y in range(h) for x in range(w))
open("grey_19x11.pgm", "wb").write(b"P5\n%d %d\n255\n" % (w, h) + data)

# red_16x8.ppm, blue_16x8.ppm: the two frames of the animation.
open("red_16x8.ppm", "wb").write(b"P6\n16 8\n255\n" + bytes((255, 0, 0)) * 128)
open("blue_16x8.ppm", "wb").write(b"P6\n16 8\n255\n" + bytes((0, 0, 255)) * 128)

# patches_48x8.ppm: six 8x8 patches: red, green, blue, cyan, white, black.
colours = [(255, 0, 0), (0, 255, 0), (0, 0, 255), (0, 255, 255), (255, 255, 255), (0, 0, 0)]
w, h = 48, 8
data = b"".join(bytes(colours[x // 8]) for y in range(h) for x in range(w))
open("patches_48x8.ppm", "wb").write(b"P6\n%d %d\n255\n" % (w, h) + data)
PY

cjpeg -quality 90 -outfile colour_37x23.jpg colour_37x23.ppm
djpeg -ppm -outfile colour_37x23.ref.ppm colour_37x23.jpg
cjpeg -quality 90 -progressive -outfile progressive_37x23.jpg colour_37x23.ppm
djpeg -ppm -outfile progressive_37x23.ref.ppm progressive_37x23.jpg
cjpeg -quality 90 -rgb -outfile rgb_37x23.jpg colour_37x23.ppm
djpeg -ppm -outfile rgb_37x23.ref.ppm rgb_37x23.jpg
cjpeg -quality 90 -grayscale -outfile grey_19x11.jpg grey_19x11.pgm
djpeg -pnm -outfile grey_19x11.ref.pgm grey_19x11.jpg
"$CONVERT" patches_48x8.ppm -colorspace CMYK -quality 100 -sampling-factor 1x1 cmyk_adobe_48x8.jpg
"$CONVERT" -delay 10 red_16x8.ppm blue_16x8.ppm -loop 0 anim_red_blue_16x8.gif
rm red_16x8.ppm blue_16x8.ppm
