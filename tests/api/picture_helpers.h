// Small helpers for the host's-view tests: pictures made from bitmaps the test
// paints, held by ScopedPicture (freed when it goes out of scope).
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "scoped_picture.h"
#include "screen_colour.h"
#include "test_support.h"
#include "zova.h"

namespace zova::test {

// Little-endian fields of a file the library wrote; a value no field of the
// checks has (0xDEAD, 0xDEADBEEF) when the file is too short for it.
inline uint32_t U16(const std::vector<uint8_t>& bytes, size_t offset) {
    return offset + 2 <= bytes.size() ? bytes[offset] | bytes[offset + 1] << 8 : 0xDEAD;
}
inline uint32_t U32(const std::vector<uint8_t>& bytes, size_t offset) {
    return offset + 4 <= bytes.size() ? U16(bytes, offset) | U16(bytes, offset + 2) << 16 : 0xDEADBEEF;
}

using ColourAt = std::function<COLORREF(int x, int y)>;

// A picture of a screen-compatible bitmap painted by colourAt.
inline ScopedPicture PaintedPicture(int width, int height, const ColourAt& colourAt) {
    return ScopedPicture(HZOVAFromHBITMAP(MakeBitmap(width, height, colourAt)));
}

// One pixel of the picture's own bitmap.
inline COLORREF PicturePixel(HZOVA picture, int x, int y) { return BitmapPixel(ZOVA_GetBitmap(picture, 0), x, y); }

// Checks every pixel of the canvas against expected(x, y), as the screen's
// format stores that colour; stops at the first few mismatches so a broken
// case prints a readable report.
inline void ExpectCanvas(const Canvas& canvas, const ColourAt& expected, const char* what) {
    int mismatches = 0;
    for (int y = 0; y < canvas.height() && mismatches < 5; ++y) {
        for (int x = 0; x < canvas.width() && mismatches < 5; ++x) {
            const COLORREF have = canvas.Pixel(x, y);
            const COLORREF want = ScreenColour(expected(x, y));
            if (have != want) {
                ++mismatches;
                ADD_FAILURE() << what << ": pixel (" << x << ", " << y << ") have " << ColourText(have) << ", want "
                              << ColourText(want);
            }
        }
    }
}

}  // namespace zova::test
