// A canvas of 32-bit pixels in memory (top row first, 0x00RRGGBB, or
// premultiplied 0xAARRGGBB for a picture with alpha) made into the bitmaps of
// the frames composed on it: screen-compatible bitmaps, or alpha bitmaps
// (picture/alpha_bitmap.h). What the compositions of every format share.
#pragma once

#include <algorithm>
#include <cstdint>

#include "zova_gdi_guards.h"

namespace zova {

// The rows of a canvas drawn on since some moment: one span, all rows at first.
class ChangedRows {
public:
    void All() {
        top_ = 0;
        bottom_ = INT32_MAX;
    }
    void None() { top_ = bottom_ = 0; }
    void Add(int32_t top, int32_t height) {
        if (height <= 0) return;
        const bool none = top_ >= bottom_;
        top_ = none ? top : std::min(top_, top);
        bottom_ = none ? top + height : std::max(bottom_, top + height);
    }
    // The span within a canvas of `height` rows; empty when top >= bottom.
    int32_t top() const { return std::max(top_, 0); }
    int32_t bottom(int32_t height) const { return std::min(bottom_, height); }

private:
    int32_t top_ = 0;
    int32_t bottom_ = INT32_MAX;
};

class CanvasBitmaps {
public:
    explicit CanvasBitmaps(bool alpha) : alpha_(alpha) {}

    // The canvas as a new bitmap, the caller's; null with the last error set
    // when it cannot be made or filled.
    HBITMAP Snapshot(HDC screenDC, const uint32_t* canvas, int32_t width, int32_t height) const noexcept;
    // The canvas in a bitmap of this object's own, selected nowhere, holding
    // what Snapshot would; filled again only after CanvasChanged. Valid until
    // the next call. Null when it cannot be made.
    HBITMAP Shown(HDC screenDC, const uint32_t* canvas, int32_t width, int32_t height) noexcept;
    // The canvas was drawn on: the shown bitmap is to be filled again.
    void CanvasChanged() { unshown_.All(); }
    // Only rows [top, top + height) of the canvas were drawn on: the shown
    // bitmap is to be filled again there.
    void RowsChanged(int32_t top, int32_t height) { unshown_.Add(top, height); }

private:
    const bool alpha_;
    BitmapObject shown_;
    // The rows of the canvas the shown bitmap does not hold yet.
    ChangedRows unshown_;
};

// A screen-compatible bitmap holding `width` x `height` pixels of 32 bits,
// top row first, as a screen of 32 bits per pixel shows them; null when it
// cannot be made or filled, and nothing is left then.
HBITMAP NewScreenBitmap(HDC screenDC, const uint32_t* pixels, int32_t width, int32_t height);
// Fills such a bitmap of the same size; false when not every row was stored.
bool FillScreenBitmap(HDC screenDC, HBITMAP bitmap, const uint32_t* pixels, int32_t width, int32_t height);
// Fills its rows [top, top + rows) alone from the same pixels; false when not
// every one of them was stored.
bool FillScreenRows(HDC screenDC, HBITMAP bitmap, const uint32_t* pixels, int32_t width, int32_t height,
                    int32_t top, int32_t rows);

}  // namespace zova
