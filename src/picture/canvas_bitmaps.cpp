#include "picture/canvas_bitmaps.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "picture/alpha_bitmap.h"
#include "picture/dib_info.h"

namespace zova {
namespace {

// What one call stores of a part of a bitmap's rows at most, turned over on
// the stack: a few rows of a wide picture, dozens of a narrow one.
constexpr size_t kBandBytes = 16 * 1024;

// Rows [top, top + rows) of a bitmap `height` rows high, numbered from the
// bottom as the scan lines of bottom-up bits are: where a band of top-down
// bits lands is not the same on every system. A call costs much beside its
// rows, so they go a band at a time, each turned over into scan-line order
// first (no heap block: the stores of a frame leave the heap as they found it).
bool FillRowsBottomUp(HDC screenDC, HBITMAP bitmap, const uint32_t* pixels, int32_t width, int32_t height,
                      int32_t top, int32_t rows) {
    uint32_t band[kBandBytes / sizeof(uint32_t)];
    const size_t rowPixels = static_cast<size_t>(width);
    const int32_t bandRows = static_cast<int32_t>(
        std::clamp<size_t>(std::size(band) / std::max<size_t>(rowPixels, 1), 1, static_cast<size_t>(rows)));
    const BITMAPINFO info = ThirtyTwoBitDibInfo(width, height);
    for (int32_t end = top + rows; end > top;) {
        const int32_t count = std::min(bandRows, end - top);
        const uint32_t* lines = pixels + static_cast<size_t>(end - 1) * rowPixels;
        if (count > 1) {
            for (int32_t i = 0; i < count; ++i)
                std::memcpy(band + static_cast<size_t>(i) * rowPixels,
                            pixels + static_cast<size_t>(end - 1 - i) * rowPixels, rowPixels * sizeof(uint32_t));
            lines = band;
        }
        if (SetDIBits(screenDC, bitmap, static_cast<UINT>(height - end), static_cast<UINT>(count), lines, &info,
                      DIB_RGB_COLORS) != count)
            return false;
        end -= count;
    }
    return true;
}

}  // namespace

bool FillScreenBitmap(HDC screenDC, HBITMAP bitmap, const uint32_t* pixels, int32_t width, int32_t height) {
    return FillScreenRows(screenDC, bitmap, pixels, width, height, 0, height);
}

bool FillScreenRows(HDC screenDC, HBITMAP bitmap, const uint32_t* pixels, int32_t width, int32_t height,
                    int32_t top, int32_t rows) {
    if (top == 0 && rows == height) {
        const BITMAPINFO info = ThirtyTwoBitDibInfo(width, -height);  // top row first
        return SetDIBits(screenDC, bitmap, 0, static_cast<UINT>(height), pixels, &info, DIB_RGB_COLORS) == height;
    }
    return rows <= 0 || FillRowsBottomUp(screenDC, bitmap, pixels, width, height, top, rows);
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
