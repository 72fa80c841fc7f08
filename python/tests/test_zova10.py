"""The ctypes module over the built library: ZOVA10_LIBRARY names the library,
ZOVA10_SAMPLES the project's samples/ folder. Run by ctest (zova_python)."""

import ctypes
import os
import shutil
import struct
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
import zova10  # noqa: E402

try:
    from PIL import Image
except ImportError:  # Debian's python3-pil (scripts/setup.sh)
    Image = None

SAMPLES = os.environ.get("ZOVA10_SAMPLES", os.path.join(os.path.dirname(__file__), "..", "..", "samples"))
ANIMATION = os.path.join(SAMPLES, "bouncing-ball.gif")
PHOTO = os.path.join(SAMPLES, "lakeside.jpg")
MARBLE = os.path.join(SAMPLES, "marble.png")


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


def png_colour_type(path):
    """The colour type in a PNG file's IHDR (2 RGB, 6 RGBA), after checking the
    signature, the chunk's place and its bit depth of 8."""
    with open(path, "rb") as f:
        data = f.read(33)
    assert data[:8] == b"\x89PNG\r\n\x1a\n" and data[12:16] == b"IHDR", data[:16]
    assert data[24] == 8, "bit depth %d" % data[24]
    return data[25]


def without_fourth_bytes(pixels):
    return bytes(b for i, b in enumerate(pixels) if i % 4 != 3)


def alphas(pixels):
    return pixels[3::4]


def blended_range(source, ground, opacity):
    """The least and the most each colour channel may be when the premultiplied
    pixel `source` (blue, green, red, alpha) is blended over `ground` at
    `opacity` by AlphaBlend's two documented steps (the source scaled by the
    opacity, then laid over what its scaled alpha leaves of the ground), each
    step's division by 255 rounded either way."""
    def divided(value):
        return value // 255, -(-value // 255)
    scaled_alpha = divided(source[3] * opacity)
    lowest, highest = [], []
    for c in range(3):
        scaled = divided(source[c] * opacity)
        lowest.append(scaled[0] + divided(ground[c] * (255 - scaled_alpha[1]))[0])
        highest.append(scaled[1] + divided(ground[c] * (255 - scaled_alpha[0]))[1])
    return lowest, highest


class _BitmapInfoHeader(ctypes.Structure):
    _fields_ = [("biSize", ctypes.c_uint32), ("biWidth", ctypes.c_int32), ("biHeight", ctypes.c_int32),
                ("biPlanes", ctypes.c_uint16), ("biBitCount", ctypes.c_uint16),
                ("biCompression", ctypes.c_uint32), ("biSizeImage", ctypes.c_uint32),
                ("biXPelsPerMeter", ctypes.c_int32), ("biYPelsPerMeter", ctypes.c_int32),
                ("biClrUsed", ctypes.c_uint32), ("biClrImportant", ctypes.c_uint32)]


class Surface:
    """A 32-bit top-down DIB section selected into a memory device context, as a
    host would draw on: the GDI of the library's raster layer on Linux, gdi32 on
    Windows."""

    def __init__(self, width, height, fill):
        if sys.platform == "win32":
            gdi = ctypes.WinDLL("gdi32")
        else:
            gdi = zova10.library().dll
        ptr = ctypes.c_void_p
        self._gdi = gdi
        gdi.CreateCompatibleDC.restype = ptr
        gdi.CreateCompatibleDC.argtypes = [ptr]
        gdi.CreateDIBSection.restype = ptr
        gdi.CreateDIBSection.argtypes = [ptr, ptr, ctypes.c_uint32, ctypes.POINTER(ptr), ptr, ctypes.c_uint32]
        gdi.SelectObject.restype = ptr
        gdi.SelectObject.argtypes = [ptr, ptr]
        gdi.DeleteObject.argtypes = [ptr]
        gdi.DeleteDC.argtypes = [ptr]
        self.width, self.height = width, height
        header = _BitmapInfoHeader(ctypes.sizeof(_BitmapInfoHeader), width, -height, 1, 32, 0, 0, 0, 0, 0, 0)
        bits = ptr()
        self.dc = gdi.CreateCompatibleDC(None)
        self.bitmap = gdi.CreateDIBSection(self.dc, ctypes.byref(header), 0, ctypes.byref(bits), None, 0)
        assert self.dc and self.bitmap and bits.value
        self._bits = (ctypes.c_uint8 * (width * height * 4)).from_address(bits.value)
        self._previous = gdi.SelectObject(self.dc, self.bitmap)
        self._bits[:] = bytes(fill) * (width * height)

    def pixel(self, x, y):
        """(blue, green, red) at (x, y)."""
        self._gdi.GdiFlush()
        offset = (y * self.width + x) * 4
        return tuple(self._bits[offset:offset + 3])

    def close(self):
        self._gdi.SelectObject(self.dc, self._previous)
        self._gdi.DeleteObject(self.bitmap)
        self._gdi.DeleteDC(self.dc)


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

    def test_alpha_frames_are_the_standard_frames_with_no_pixel_transparent(self):
        # The ball on a sky no image draws: in the GIF89a composition the sky
        # is "no pixel", which a load with alpha makes transparent.
        with zova10.Picture.open(ANIMATION, standard=True) as plain, \
                zova10.Picture.open(ANIMATION, standard=True, alpha=True) as with_alpha:
            self.assertFalse(plain.has_alpha)
            self.assertTrue(with_alpha.has_alpha)
            self.assertIsNone(with_alpha.transparent_colour, "alpha says where no pixel is")
            key = plain.transparent_colour
            key_bgr = bytes(((key >> 16) & 0xFF, (key >> 8) & 0xFF, key & 0xFF))
            for frame in (0, 5):
                width, height, pixels = with_alpha.pixels(frame)
                _, _, plain_pixels = plain.pixels(frame)
                self.assertEqual(len(pixels), width * height * 4)
                self.assertEqual(set(alphas(pixels)), {0, 255}, "a ball and a sky of no pixel")
                self.assertEqual(pixels, with_alpha.pixels(frame, premultiplied=True)[2],
                                 "alpha 0 or 255: premultiplied is straight")
                for i in range(0, len(pixels), 4):
                    if pixels[i + 3] == 0:
                        self.assertEqual(pixels[i:i + 3], b"\0\0\0")
                        self.assertEqual(plain_pixels[i:i + 3], key_bgr)
                    else:
                        self.assertEqual(pixels[i:i + 3], plain_pixels[i:i + 3])

    def test_pictures_without_alpha_are_opaque(self):
        with zova10.Picture.open(PHOTO, alpha=True) as photo:
            self.assertFalse(photo.has_alpha)
            width, height, pixels = photo.pixels(premultiplied=True)
            self.assertEqual(set(alphas(pixels)), {255})
            self.assertEqual(photo.pixels(frame=3), (width, height, pixels), "a still picture for any frame")

    @unittest.skipUnless(Image, "Pillow is not installed (Debian's python3-pil; scripts/setup.sh installs it)")
    def test_bmp_files_of_alpha_frames_open_in_pillow_with_their_alpha(self):
        with zova10.Picture.open(ANIMATION, standard=True, alpha=True) as picture:
            for frame, save in ((0, picture.save_bmp), (3, lambda n: picture.save_bitmap(n, frame=3))):
                path = os.path.join(self.folder, "frame-%d.bmp" % frame)
                save(path)
                width, height, pixels = picture.pixels(frame)
                with Image.open(path) as image:
                    self.assertEqual(image.mode, "RGBA")
                    self.assertEqual(image.size, (width, height))
                    rgba = image.tobytes()
                expected = bytearray(pixels)
                expected[0::4], expected[2::4] = pixels[2::4], pixels[0::4]
                self.assertEqual(rgba, bytes(expected), "frame %d" % frame)

    def test_draw_alpha_blends_the_frame_over_the_destination(self):
        ground = (10, 200, 30)  # blue, green, red
        with zova10.Picture.open(ANIMATION, standard=True, alpha=True) as picture:
            width, height, pixels = picture.pixels(2)
            for opacity in (255, 128):
                surface = Surface(width, height, ground + (0,))
                try:
                    picture.draw_alpha(surface.dc, 0, 0, frame=2, opacity=opacity)
                    for y in range(height):
                        for x in range(width):
                            i = (y * width + x) * 4
                            lowest, highest = blended_range(pixels[i:i + 4], ground, opacity)
                            have = surface.pixel(x, y)
                            self.assertTrue(all(lo <= h <= hi for h, lo, hi in zip(have, lowest, highest)),
                                            "opacity %d at %d, %d: %s, want from %s to %s"
                                            % (opacity, x, y, have, lowest, highest))
                finally:
                    surface.close()
            surface = Surface(4, 4, (0, 0, 0, 0))
            try:
                with self.assertRaises(zova10.ZovaError):
                    picture.draw_alpha(surface.dc, 0, 0, opacity=256)
                with self.assertRaises(zova10.ZovaError):
                    picture.draw_alpha(surface.dc, 0, 0, frame=8)
            finally:
                surface.close()

    def test_a_png_file_with_alpha_loads_with_it(self):
        self.assertEqual(zova10.file_type(MARBLE), zova10.TYPE_PNG)
        self.assertEqual(zova10.file_type("x.PNG"), zova10.TYPE_PNG)
        with zova10.Picture.open(MARBLE) as marble:
            self.assertEqual(marble.size, (48, 48))
            self.assertEqual((marble.frame_count, marble.delays, marble.loop_count), (0, [], -1))
            self.assertTrue(marble.has_alpha, "no option needed")
            width, height, pixels = marble.pixels()
            self.assertEqual(alphas(pixels)[0], 0, "the corner is transparent")
            self.assertTrue(any(0 < a < 255 for a in alphas(pixels)), "glass and shadow let the ground through")
            with open(MARBLE, "rb") as f:
                with zova10.Picture.from_bytes(f.read()) as from_bytes:
                    self.assertTrue(from_bytes.has_alpha)
                    self.assertEqual(from_bytes.pixels(), (width, height, pixels))

    def test_save_png_keeps_alpha_and_gives_back_the_same_pixels(self):
        # Straight colours in the file: loaded again (premultiplied once more)
        # they give the same pixels, straight and premultiplied.
        cases = ((MARBLE, {}, 0, 6), (ANIMATION, {"standard": True, "alpha": True}, 5, 6),
                 (ANIMATION, {}, 5, 2), (PHOTO, {}, 0, 2))
        for source, options, frame, colour_type in cases:
            path = os.path.join(self.folder, "saved.png")
            with zova10.Picture.open(source, **options) as picture:
                picture.save_png(path, frame=frame)
                self.assertEqual(png_colour_type(path), colour_type, (source, options))
                with zova10.Picture.open(path) as saved:
                    self.assertEqual(saved.frame_count, 0, "a frame is a still PNG file")
                    self.assertEqual(saved.has_alpha, picture.has_alpha)
                    for premultiplied in (False, True):
                        self.assertEqual(saved.pixels(premultiplied=premultiplied),
                                         picture.pixels(frame, premultiplied=premultiplied), (source, options))

    def test_save_png_takes_any_frame_of_a_still_and_refuses_frames_an_animation_lacks(self):
        with zova10.Picture.open(PHOTO) as photo:
            path = os.path.join(self.folder, "still.png")
            photo.save_png(path, frame=3)
            with zova10.Picture.open(path) as saved:
                self.assertEqual(saved.pixels(), photo.pixels())
        with zova10.Picture.open(ANIMATION) as animation:
            for frame in (8, -1):
                path = os.path.join(self.folder, "frame-%d.png" % frame)
                with self.assertRaises(zova10.ZovaError):
                    animation.save_png(path, frame=frame)
                self.assertFalse(os.path.exists(path))

    @unittest.skipUnless(Image, "Pillow is not installed (Debian's python3-pil; scripts/setup.sh installs it)")
    def test_png_files_open_in_pillow_with_their_alpha(self):
        path = os.path.join(self.folder, "marble.png")
        with zova10.Picture.open(MARBLE) as marble:
            marble.save_png(path)
            width, height, pixels = marble.pixels()
        with Image.open(path) as image:
            self.assertEqual(image.mode, "RGBA")
            self.assertEqual(image.size, (width, height))
            rgba = image.tobytes()
        expected = bytearray(pixels)
        expected[0::4], expected[2::4] = pixels[2::4], pixels[0::4]
        self.assertEqual(rgba, bytes(expected))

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

    def test_version_is_the_headers(self):
        header = os.environ.get("ZOVA10_VERSION_HEADER")
        if not header:
            self.skipTest("ZOVA10_VERSION_HEADER names no header to compare with")
        macros = {}
        with open(header) as text:
            for line in text:
                parts = line.split()
                if len(parts) == 3 and parts[0] == "#define" and parts[1].startswith("ZOVA_VERSION_"):
                    macros[parts[1]] = parts[2]
        expected = tuple(int(macros["ZOVA_VERSION_" + part]) for part in ("MAJOR", "MINOR", "PATCH"))
        self.assertEqual(zova10.version(), expected)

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
