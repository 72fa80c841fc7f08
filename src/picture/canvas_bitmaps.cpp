#include "picture/canvas_bitmaps.h"

#include "picture/alpha_bitmap.h"

namespace zova {

bool FillScreenBitmap(HDC screenDC, HBITMAP bitmap, const uint32_t* pixels, int32_t width, int32_t height) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;  // top row first
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    return SetDIBits(screenDC, bitmap, 0, static_cast<UINT>(height), pixels, &info, DIB_RGB_COLORS) == height;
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
        shownIsCurrent_ = true;
    }
    if (!shown_) return nullptr;
    if (!shownIsCurrent_) {
        const bool filled = alpha_ ? FillAlphaBitmap(shown_.get(), canvas, width, height)
                                   : FillScreenBitmap(screenDC, shown_.get(), canvas, width, height);
        if (!filled) return nullptr;
        shownIsCurrent_ = true;
    }
    return shown_.get();
}

}  // namespace zova
