"""The ctypes module over the built library: ZOVA10_LIBRARY names the library,
ZOVA10_SAMPLES the project's samples/ folder. Run by ctest (zova_python)."""

import os
import shutil
import struct
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
import zova10  # noqa: E402

SAMPLES = os.environ.get("ZOVA10_SAMPLES", os.path.join(os.path.dirname(__file__), "..", "..", "samples"))
ANIMATION = os.path.join(SAMPLES, "bouncing-ball.gif")
PHOTO = os.path.join(SAMPLES, "lakeside.jpg")


def bmp_pixels(path):
    """(width, height, rows top first as BGRX bytes) of a 24- or 32-bit BI_RGB BMP file."""
    with open(path, "rb") as f:
        data = f.read()
    offset, = struct.unpack_from("<I", data, 10)
    width, height, _, bits, compression = struct.unpack_from("<iiHHI", data, 18)
    assert bits in (24, 32) and compression == 0, (bits, compression)
    stride = (width * bits // 8 + 3) & ~3
    rows = []
    for y in range(abs(height)):
        row_index = abs(height) - 1 - y if height > 0 else y
        row = data[offset + row_index * stride:]
        pixels = bytearray()
        for x in range(width):
            b, g, r = row[x * bits // 8:x * bits // 8 + 3]
            pixels += bytes((b, g, r, 0))
        rows.append(bytes(pixels))
    return width, abs(height), b"".join(rows)


def without_fourth_bytes(pixels):
    return bytes(b for i, b in enumerate(pixels) if i % 4 != 3)


class PictureTest(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.mkdtemp(prefix="zova10-python-")

    def tearDown(self):
        shutil.rmtree(self.folder)

    def test_an_animation_gives_its_size_frames_delays_and_loop_count(self):
        with zova10.Picture.open(ANIMATION) as picture:
            self.assertEqual(picture.size, (96, 64))
            self.assertEqual(picture.frame_count, 8)
            self.assertEqual(picture.delays, [80] * 7 + [400])
            self.assertEqual(picture.loop_count, 0)
            self.assertIsNone(picture.transparent_colour)
        with zova10.Picture.open(ANIMATION, standard=True) as web:
            self.assertIsNotNone(web.transparent_colour)

    def test_a_still_picture_has_no_frames_and_no_loop(self):
        with zova10.Picture.open(PHOTO) as picture:
            self.assertEqual(picture.size, (320, 240))
            self.assertEqual(picture.frame_count, 0)
            self.assertEqual(picture.delays, [])
            self.assertEqual(picture.loop_count, -1)

    def test_bytes_give_the_picture_the_file_gives(self):
        with open(ANIMATION, "rb") as f:
            data = f.read()
        with zova10.Picture.from_bytes(data) as from_bytes, zova10.Picture.open(ANIMATION) as from_file:
            self.assertEqual(from_bytes.size, from_file.size)
            self.assertEqual(from_bytes.delays, from_file.delays)
            for frame in (0, 7):
                self.assertEqual(from_bytes.pixels(frame), from_file.pixels(frame))
        with self.assertRaises(zova10.ZovaError):
            zova10.Picture.from_bytes(b"\x89PNG not a picture")

    def test_pixels_are_the_frames_own_rows_from_the_top(self):
        saved = os.path.join(self.folder, "frame-3.bmp")
        with zova10.Picture.open(ANIMATION) as picture:
            width, height, pixels = picture.pixels(3)
            picture.save_bitmap(saved, frame=3)
            self.assertNotEqual(pixels, picture.pixels(0)[2], "the ball moves between frames")
        self.assertEqual(len(pixels), width * height * 4)
        file_width, file_height, file_pixels = bmp_pixels(saved)
        self.assertEqual((file_width, file_height), (width, height))
        self.assertEqual(without_fourth_bytes(pixels), without_fourth_bytes(file_pixels))

    def test_names_beyond_ascii_reach_the_library_as_utf16(self):
        # A letter outside the Basic Multilingual Plane takes two UTF-16 units
        # (and one 32-bit wchar_t on Linux, which the library would misread).
        name = os.path.join(self.folder, "b\u00e4ll \u6f22 \U0001F39E.gif")
        shutil.copyfile(ANIMATION, name)
        self.assertEqual(zova10.file_type(name), zova10.TYPE_GIF)
        with zova10.Picture.open(name) as picture:
            self.assertEqual(picture.size, (96, 64))
            # The JPEG save passes its name on in the ANSI code page: its
            # letters only (here é), not the film frame.
            for saved, save in (("copie \u00e9t\u00e9 \U0001F39E.bmp", picture.save_bmp),
                                ("copie \u00e9t\u00e9.jpg", lambda n: picture.save_jpeg(n, 80))):
                path = os.path.join(self.folder, saved)
                save(path)
                self.assertTrue(os.path.isfile(path), saved)
            with zova10.Picture.open(os.path.join(self.folder, "copie \u00e9t\u00e9.jpg")) as jpeg:
                self.assertEqual(jpeg.size, (96, 64))

    def test_failures_raise_and_a_closed_picture_refuses_calls(self):
        with self.assertRaises(zova10.ZovaError):
            zova10.Picture.open(os.path.join(self.folder, "missing.gif"))
        picture = zova10.Picture.open(ANIMATION)
        with self.assertRaises(zova10.ZovaError):
            picture.save_jpeg(os.path.join(self.folder, "no-such-folder", "x.jpg"))
        picture.close()
        with self.assertRaises(zova10.ZovaError):
            picture.size
        self.assertEqual(zova10.file_type("x.webp"), zova10.TYPE_UNKNOWN)


if __name__ == "__main__":
    unittest.main()
