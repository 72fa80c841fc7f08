#include "picture/canvas_bitmaps.h"

#include "picture/alpha_bitmap.h"
#include "picture/dib_info.h"

namespace zova {

bool FillScreenBitmap(HDC screenDC, HBITMAP bitmap, const uint32_t* pixels, int32_t width, int32_t height) {
    return FillScreenRows(screenDC, bitmap, pixels, width, height, 0, height);
}

bool FillScreenRows(HDC screenDC, HBITMAP bitmap, const uint32_t* pixels, int32_t width, int32_t height,
                    int32_t top, int32_t rows) {
    if (top == 0 && rows == height) {
        const BITMAPINFO info = ThirtyTwoBitDibInfo(width, -height);  // top row first
        return SetDIBits(screenDC, bitmap, 0, static_cast<UINT>(height), pixels, &info, DIB_RGB_COLORS) == height;
    }
    // A part of the rows, one at a time, numbered from the bottom as the
    // scan lines of bottom-up bits are: where a band of top-down bits lands
    // is not the same on every system.
    const BITMAPINFO info = ThirtyTwoBitDibInfo(width, height);
    for (int32_t y = top; y < top + rows; ++y) {
        if (SetDIBits(screenDC, bitmap, static_cast<UINT>(height - 1 - y), 1,
                      pixels + static_cast<size_t>(y) * static_cast<size_t>(width), &info, DIB_RGB_COLORS) != 1)
            return false;
    }
    return true;
}

HBITMAP NewScreenBitmap(HDC screenDC, const uint32_t* pixels, int32_t width, int32_t height) {
    BitmapObject bitmap(CreateCompatibleBitmap(screenDC, width, height));
    if (!bitmap || !FillScreenBitmap(screenDC, bitmap.get(), pixels, width, height)) return nullptr;
    return bitmap.release();
}

HBITMAP CanvasBitmaps::Snapshot(HDC screenDC, const uint32_t* canvas, int32_t width, int32_t height) const noexcept {
    if (alpha_) return NewAlphaBitmap(canvas, width, height);
    return NewScreenBitmap(screenDC, canvas, width, height);
}

HBITMAP CanvasBitmaps::Shown(HDC screenDC, const uint32_t* canvas, int32_t width, int32_t height) noexcept {
    if (!shown_) {
        // Made from the canvas, so already current.
        shown_.reset(Snapshot(screenDC, canvas, width, height));
        unshown_.None();
    }
    if (!shown_) return nullptr;
    const int32_t top = unshown_.top();
    const int32_t bottom = unshown_.bottom(height);
    if (top < bottom) {
        // A frame mostly changes a part of the canvas: only its rows are stored again.
        const bool filled = alpha_ ? FillAlphaBitmap(shown_.get(), canvas, width, height)
                            : top == 0 && bottom == height
                                ? FillScreenBitmap(screenDC, shown_.get(), canvas, width, height)
                                : FillScreenRows(screenDC, shown_.get(), canvas, width, height, top, bottom - top);
        if (!filled) return nullptr;
    }
    unshown_.None();
    return shown_.get();
}

}  // namespace zova
