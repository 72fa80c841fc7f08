// Bitmaps made from decoded pictures, through the public GDI functions only.
#pragma once

#include "bmp_reader/decoded_image.h"
#include "zova_platform.h"

namespace zova::platform {

enum class BitmapKind {
    Device,      // compatible with the screen (CreateDIBitmap on the screen's context)
    Monochrome,  // a 1-bit device bitmap (CreateBitmap), for black-and-white pictures
    DibSection,  // a 24-bit DIB section, bottom row first
};

// A new bitmap holding the image; null when GDI cannot make it.
HBITMAP CreateBitmapFromImage(const DecodedImage& image, BitmapKind kind);

// A new bitmap of the given size holding the source stretched to it; the
// source is left as it was. Null when GDI cannot make it.
HBITMAP CreateScaledBitmap(HBITMAP source, int width, int height, BitmapKind kind);

}  // namespace zova::platform
