// The bitmaps of pictures with per-pixel alpha: 32-bit DIB sections holding
// premultiplied blue, green, red and alpha bytes, the form AlphaBlend takes
// (AC_SRC_ALPHA). They are bottom-up, as DIBs are unless they say otherwise,
// so every reader of DIB bits finds them where it expects; what callers hand
// in and take out here is top row first, as canvases are kept.
#pragma once

#include <cstddef>
#include <cstdint>

#include "zova_platform.h"

namespace zova {

// The 4-byte pixel value of premultiplied colour and alpha.
inline uint32_t PremultipliedPixel(uint8_t blue, uint8_t green, uint8_t red, uint8_t alpha) {
    return uint32_t{blue} | (uint32_t{green} << 8) | (uint32_t{red} << 16) | (uint32_t{alpha} << 24);
}

// A new alpha bitmap of width x height holding `pixels` (premultiplied, top
// row first, width values a row); the caller's. Null, with the last error
// set, when it cannot be made.
HBITMAP NewAlphaBitmap(const uint32_t* pixels, int32_t width, int32_t height);

// An alpha bitmap's bits in place, to be written row by row: row `y`, counted
// from the top, at Row(y), width x 4 bytes.
struct AlphaBitmapRows {
    uint8_t* bottomRow = nullptr;
    size_t stride = 0;
    int32_t height = 0;

    uint8_t* Row(int32_t y) const { return bottomRow + stride * static_cast<size_t>(height - 1 - y); }
};

// A new alpha bitmap of width x height whose pixels the caller writes in
// place through `rows` (premultiplied, as above), so that no image is copied
// into it; its bits are as CreateDIBSection leaves them until then. Null,
// with the last error set, when it cannot be made.
HBITMAP NewAlphaBitmapInPlace(int32_t width, int32_t height, AlphaBitmapRows& rows);

// Stores `pixels` (as above) into an alpha bitmap of the same size; false
// when `bitmap` is not a 32-bit DIB section of that size.
bool FillAlphaBitmap(HBITMAP bitmap, const uint32_t* pixels, int32_t width, int32_t height);

// The rows of an existing alpha bitmap in place, for reading, once drawing
// queued into it has landed; false when `bitmap` is not an alpha bitmap.
bool AlphaBitmapRowsOf(HBITMAP bitmap, AlphaBitmapRows& rows);

// Whether `bitmap` is an alpha bitmap: a 32-bit DIB section.
bool IsAlphaBitmap(HBITMAP bitmap);

// Copies an alpha bitmap's pixels, top row first, into rows `stride` bytes
// apart (each width x 4 bytes); false when `bitmap` is not an alpha bitmap.
bool ReadAlphaBitmap(HBITMAP bitmap, uint8_t* rows, size_t stride);

}  // namespace zova
