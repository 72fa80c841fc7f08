// A canvas of 32-bit pixels in memory (top row first, 0x00RRGGBB, or
// premultiplied 0xAARRGGBB for a picture with alpha) made into the bitmaps of
// the frames composed on it: screen-compatible bitmaps, or alpha bitmaps
// (picture/alpha_bitmap.h). What the compositions of every format share.
#pragma once

#include <cstdint>

#include "zova_gdi_guards.h"

namespace zova {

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
    void CanvasChanged() { shownIsCurrent_ = false; }

private:
    const bool alpha_;
    BitmapObject shown_;
    bool shownIsCurrent_ = false;
};

// A screen-compatible bitmap holding `width` x `height` pixels of 32 bits,
// top row first, as a screen of 32 bits per pixel shows them; null when it
// cannot be made or filled, and nothing is left then.
HBITMAP NewScreenBitmap(HDC screenDC, const uint32_t* pixels, int32_t width, int32_t height);
// Fills such a bitmap of the same size; false when not every row was stored.
bool FillScreenBitmap(HDC screenDC, HBITMAP bitmap, const uint32_t* pixels, int32_t width, int32_t height);

}  // namespace zova
