// Small helpers for the host's-view tests: pictures made from bitmaps the test
// paints, held by ScopedPicture (freed when it goes out of scope).
#pragma once

#include <functional>

#include "scoped_picture.h"
#include "screen_colour.h"
#include "test_support.h"
#include "zova.h"

namespace zova::test {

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
