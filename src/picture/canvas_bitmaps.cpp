#include "picture/canvas_bitmaps.h"

#include "picture/alpha_bitmap.h"

namespace zova {

bool FillScreenBitmap(HDC screenDC, HBITMAP bitmap, const uint32_t* pixels, int32_t width, int32_t height) {
    return FillScreenRows(screenDC, bitmap, pixels, width, height, 0, height);
}

bool FillScreenRows(HDC screenDC, HBITMAP bitmap, const uint32_t* pixels, int32_t width, int32_t height,
                    int32_t top, int32_t rows) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;  // top row first
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    // Of top-down bits, scan line `top` is the top row's `top`th below, and
    // the buffer starts with it.
    return SetDIBits(screenDC, bitmap, static_cast<UINT>(top), static_cast<UINT>(rows),
                     pixels + static_cast<size_t>(top) * static_cast<size_t>(width), &info, DIB_RGB_COLORS) == rows;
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
        changedTop_ = changedBottom_ = 0;
    }
    if (!shown_) return nullptr;
    const int32_t top = std::max(changedTop_, 0);
    const int32_t bottom = std::min(changedBottom_, height);
    if (top < bottom) {
        // A frame mostly changes a part of the canvas: only its rows are stored again.
        const bool filled = alpha_ ? FillAlphaBitmap(shown_.get(), canvas, width, height)
                            : top == 0 && bottom == height
                                ? FillScreenBitmap(screenDC, shown_.get(), canvas, width, height)
                                : FillScreenRows(screenDC, shown_.get(), canvas, width, height, top, bottom - top);
        if (!filled) return nullptr;
    }
    changedTop_ = changedBottom_ = 0;
    return shown_.get();
}

}  // namespace zova
