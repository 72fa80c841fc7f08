// Small helpers for the host's-view tests: pictures made from bitmaps the test
// paints, freed when the helper goes out of scope.
#pragma once

#include <functional>
#include <utility>

#include "screen_colour.h"
#include "test_support.h"
#include "zova.h"

namespace zova::test {

// Frees its picture on scope exit (ZOVA_FreePicture ignores 0 and -1).
class ScopedPicture {
public:
    explicit ScopedPicture(HZOVA handle = 0) : handle_(handle) {}
    ~ScopedPicture() { ZOVA_FreePicture(handle_); }
    ScopedPicture(const ScopedPicture&) = delete;
    ScopedPicture& operator=(const ScopedPicture&) = delete;
    ScopedPicture(ScopedPicture&& other) noexcept : handle_(std::exchange(other.handle_, 0)) {}
    HZOVA get() const { return handle_; }
    // Gives up the handle without freeing it (the test frees it itself).
    HZOVA release() { return std::exchange(handle_, 0); }

private:
    HZOVA handle_;
};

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
