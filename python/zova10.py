"""Zova10 from Python, through ctypes, on Linux and on Windows.

    import zova10
    with zova10.Picture.open("anim.gif") as picture:
        width, height = picture.size
        print(picture.frame_count, picture.delays, picture.loop_count)
        width, height, bgra = picture.pixels(frame=0)   # blue, green, red, alpha; top row first
        picture.save_bitmap("frame-0.bmp", frame=0)
        picture.save_jpeg("frame-0.jpg", quality=90)
        picture.save_png("frame-2.png", frame=2)

    with zova10.Picture.open("logo.png") as picture:    # PNG files with alpha have it
        picture.has_alpha                               # True
        picture.save_png("copy.png")                    # an RGBA PNG file, straight

    with zova10.Picture.open("anim.gif", alpha=True) as picture:
        picture.has_alpha                               # True: frames with real transparency
        picture.save_bitmap("frame-0.bmp")              # a BMP file with its alpha
        picture.draw_alpha(hdc, 10, 10, opacity=128)    # blended onto a device context

The library is looked for where ZOVA10_LIBRARY names it, else by the
system's own search (libZova10.so.1, Zova10.dll); zova10.load(path) loads
it from a path of your choosing.

Names are UTF-16 for the library on every platform. On Linux wchar_t is
32 bits wide, so ctypes' c_wchar_p would hand over the wrong units: this
module encodes every name to a UTF-16-LE buffer itself.

Pixels come from ZOVA_CopyPixels: each pixel four bytes, blue, green, red
and alpha (255 for pictures without alpha), rows from the top, colours
straight unless asked for premultiplied.
"""

import ctypes
import os
import sys

__all__ = ["ZovaError", "Library", "Picture", "load", "library", "file_type",
           "TYPE_BITMAP", "TYPE_JPEG", "TYPE_GIF", "TYPE_PNG", "TYPE_UNKNOWN",
           "LOAD_STANDARD_ANIMATION", "LOAD_ALPHA", "PIXELS_PREMULTIPLIED"]

TYPE_BITMAP = 0
TYPE_JPEG = 1
TYPE_GIF = 2
TYPE_PNG = 3
TYPE_UNKNOWN = -1
LOAD_STANDARD_ANIMATION = 0x00000001
LOAD_ALPHA = 0x00000002
PIXELS_PREMULTIPLIED = 0x00000001
NO_TRANSPARENT_COLOUR = 0xFFFFFFFF

_WINDOWS = sys.platform == "win32"


class ZovaError(Exception):
    """A call of the library that failed: it gives no reason beyond its result."""


class _Size(ctypes.Structure):
    _fields_ = [("cx", ctypes.c_int32), ("cy", ctypes.c_int32)]


def _wide(name):
    """A null-terminated UTF-16-LE buffer of a str or os.PathLike name."""
    text = os.fspath(name)
    if isinstance(text, bytes):
        text = os.fsdecode(text)
    return ctypes.create_string_buffer(text.encode("utf-16-le") + b"\0\0")


def _load_flags(standard, alpha):
    return (LOAD_STANDARD_ANIMATION if standard else 0) | (LOAD_ALPHA if alpha else 0)


def _declare(function, restype, *argtypes):
    function.restype = restype
    function.argtypes = list(argtypes)
    return function


class Library:
    """The loaded library's functions."""

    def __init__(self, path=None):
        if path is None:
            path = os.environ.get("ZOVA10_LIBRARY") or ("Zova10.dll" if _WINDOWS else "libZova10.so.1")
        # 32-bit Windows: every function is stdcall (WINAPI), as the system's own.
        loader = ctypes.WinDLL if _WINDOWS else ctypes.CDLL
        self.path = os.fspath(path)
        self.dll = loader(self.path)
        i32, u32, ptr, c_int = ctypes.c_int32, ctypes.c_uint32, ctypes.c_void_p, ctypes.c_int
        d = self.dll
        self.load_file_ex = _declare(d.ZOVA_LoadPictureFileEx, i32, ptr, u32)
        self.load_memory = _declare(d.ZOVA_LoadPictureMemory, i32, ptr, u32, u32)
        self.free = _declare(d.ZOVA_FreePicture, ctypes.c_int, i32)
        self.file_type = _declare(d.ZOVA_GetPictureFileType, ctypes.c_int, ptr)
        self.size = _declare(d.ZOVA_GetPictureSize, ctypes.c_int, i32, ctypes.POINTER(_Size))
        self.frame_count = _declare(d.ZOVA_GetFrameCount, ctypes.c_int, i32)
        self.frame_delay = _declare(d.ZOVA_GetFrameDelayTime, ctypes.c_int, i32, ctypes.c_int)
        self.bitmap = _declare(d.ZOVA_GetBitmap, ptr, i32, ctypes.c_int)
        self.loop_count = _declare(d.ZOVA_GetLoopCount, ctypes.c_int, i32)
        self.transparent_colour = _declare(d.ZOVA_GetTransparentColour, u32, i32)
        self.save_picture = _declare(d.ZOVA_SavePicture, ctypes.c_int, i32, ptr)
        self.save_bitmap = _declare(d.ZOVA_SaveBitmapFile, ctypes.c_int, i32, ctypes.c_int, ptr)
        self.save_jpeg = _declare(d.ZOVA_SaveJpegFile, ctypes.c_int, i32, ptr, ctypes.c_int)
        self.save_png = _declare(d.ZOVA_SavePngFile, ctypes.c_int, i32, ctypes.c_int, ptr)
        self.has_alpha = _declare(d.ZOVA_HasAlpha, c_int, i32)
        self.draw_alpha = _declare(d.ZOVA_DrawAlpha, c_int, ptr, c_int, c_int, c_int, c_int, i32, c_int,
                                   c_int, c_int, c_int, c_int, c_int)
        self.copy_pixels = _declare(d.ZOVA_CopyPixels, c_int, i32, c_int, ptr, c_int, u32, u32)
        self.version = _declare(d.ZOVA_GetVersion, u32)


_library = None


def load(path=None):
    """Loads the library from `path` (or as Library() finds it) for this module's functions."""
    global _library
    _library = Library(path)
    return _library


def library():
    """The library this module calls, loaded on first use."""
    return _library if _library is not None else load()


def version():
    """The loaded library's version as (major, minor, patch)."""
    packed = library().version()
    return (packed >> 16, (packed >> 8) & 0xFF, packed & 0xFF)


def file_type(name):
    """TYPE_BITMAP, TYPE_JPEG, TYPE_GIF, TYPE_PNG or TYPE_UNKNOWN, by the name's extension."""
    return library().file_type(_wide(name))


class Picture:
    """One picture of the library; close() (or a with block) frees it."""

    def __init__(self, handle, lib):
        self._handle = handle
        self._lib = lib

    @classmethod
    def open(cls, name, standard=False, lib=None, *, alpha=False):
        """A BMP, JPEG, GIF or PNG file (GIF and PNG still or animated), its
        type by the name's extension. With standard=True a GIF is composed by
        the GIF89a rules, as browsers show it; with alpha=True its frames carry
        real transparency (has_alpha): alpha 0 where a frame has no pixel. A
        PNG file with an alpha channel or tRNS has alpha without asking."""
        lib = lib or library()
        handle = lib.load_file_ex(_wide(name), _load_flags(standard, alpha))
        if handle <= 0:
            raise ZovaError("cannot load %s" % os.fspath(name))
        return cls(handle, lib)

    @classmethod
    def from_bytes(cls, data, standard=False, lib=None, *, alpha=False):
        """The picture of a BMP, GIF, JPEG or PNG file's bytes, its type by its
        content; standard and alpha as for open()."""
        lib = lib or library()
        data = bytes(data)
        buffer = ctypes.create_string_buffer(data, len(data))
        handle = lib.load_memory(buffer, len(data), _load_flags(standard, alpha))
        if handle <= 0:
            raise ZovaError("the bytes are no picture the library reads")
        return cls(handle, lib)

    def _live(self):
        if not self._handle:
            raise ZovaError("the picture is closed")
        return self._handle

    def close(self):
        if self._handle:
            self._lib.free(self._handle)
            self._handle = 0

    def __enter__(self):
        return self

    def __exit__(self, *exception):
        self.close()

    def __del__(self):
        try:
            self.close()
        except Exception:
            pass

    @property
    def size(self):
        """(width, height) in pixels."""
        size = _Size()
        self._lib.size(self._live(), ctypes.byref(size))
        return size.cx, size.cy

    @property
    def frame_count(self):
        """The number of animation frames: 0 for a still picture."""
        return self._lib.frame_count(self._live())

    @property
    def delays(self):
        """Each frame's delay in milliseconds; empty for a still picture."""
        handle = self._live()
        return [self._lib.frame_delay(handle, i) for i in range(self._lib.frame_count(handle))]

    @property
    def loop_count(self):
        """A GIF's loop count, or the number of plays an animated PNG asks
        for; 0 meaning forever, -1 when the file asks to be played once (or is
        a still picture)."""
        return self._lib.loop_count(self._live())

    @property
    def transparent_colour(self):
        """The "no pixel" colour 0x00BBGGRR of a standard composition, or None."""
        colour = self._lib.transparent_colour(self._live())
        return None if colour == NO_TRANSPARENT_COLOUR else colour

    @property
    def has_alpha(self):
        """True when the picture's frames carry per-pixel alpha (a GIF loaded
        with alpha=True, a PNG file with an alpha channel or tRNS)."""
        return self._lib.has_alpha(self._live()) == 1

    def pixels(self, frame=0, premultiplied=False):
        """(width, height, bytes) of the frame (a still picture's one picture for
        any frame): 4 bytes a pixel, blue, green, red, alpha; rows from the top,
        width * 4 bytes each. Alpha is 255 for a picture without alpha. Colours
        are straight, or multiplied by alpha with premultiplied=True."""
        handle = self._live()
        if self._lib.frame_count(handle) == 0:
            frame = 0
        width, height = self.size
        stride = width * 4
        buffer = ctypes.create_string_buffer(stride * height)
        flags = PIXELS_PREMULTIPLIED if premultiplied else 0
        if self._lib.copy_pixels(handle, frame, buffer, stride, len(buffer), flags) != 1:
            raise ZovaError("the picture has no pixels for frame %d" % frame)
        return width, height, buffer.raw

    def draw_alpha(self, dc, x, y, width=None, height=None, frame=0, source=None, opacity=255):
        """Blends the frame (0 for a still picture) over the device context `dc`
        (an HDC) at (x, y), stretched to width x height (the picture's size when
        not given): with the picture's alpha where it has one, times `opacity`
        (0 to 255). `source` is the rectangle (x, y, width, height) of the frame
        drawn, all of it when not given."""
        handle = self._live()
        picture_width, picture_height = self.size
        width = picture_width if width is None else width
        height = picture_height if height is None else height
        source_x, source_y, source_width, source_height = source or (0, 0, picture_width, picture_height)
        if self._lib.draw_alpha(dc, x, y, width, height, handle, frame, source_x, source_y, source_width,
                                source_height, opacity) != 1:
            raise ZovaError("cannot draw frame %d at opacity %d" % (frame, opacity))

    def _saved(self, result, name):
        if result != 1:
            raise ZovaError("cannot save %s" % os.fspath(name))

    def save_bmp(self, name):
        """Frame 0 as a BMP file, as ZOVA_SavePicture writes it. The BMP saves of
        a picture with alpha write 32-bit files with their alpha (a
        BITMAPV5HEADER), colours straight."""
        self._saved(self._lib.save_picture(self._live(), _wide(name)), name)

    def save_bitmap(self, name, frame=0):
        """Any frame as a BMP file with the 40-byte header every reader opens (a
        still picture's one picture for any frame)."""
        handle = self._live()
        if self._lib.frame_count(handle) == 0:
            frame = 0
        self._saved(self._lib.save_bitmap(handle, frame, _wide(name)), name)

    def save_jpeg(self, name, quality=90):
        """Frame 0 as a JPEG file (16, 24 or 32-bit pictures), under any name
        the file system takes."""
        self._saved(self._lib.save_jpeg(self._live(), _wide(name), quality), name)

    def save_png(self, name, frame=0):
        """Any frame as an 8-bit PNG file (a still picture's one picture for
        any frame): RGB, or RGBA with straight colours when the picture has
        alpha."""
        handle = self._live()
        if self._lib.frame_count(handle) == 0:
            frame = 0
        self._saved(self._lib.save_png(handle, frame, _wide(name)), name)
