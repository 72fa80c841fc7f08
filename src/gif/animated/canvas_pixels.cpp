/*
 * Copies the in-memory canvas into GDI bitmaps: one function overwrites a bitmap it is given, the
 * other makes a new one and fills it through the first.
 */
#include "gif/animated/canvas_pixels.h"

#include "zova_gdi_guards.h"

namespace zova::gif {

bool FillFromCanvas(HDC screenDC, HBITMAP bitmap, const uint32_t* canvas, int32_t width, int32_t height) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;  // top row first, as the canvas
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = kCanvasBitsPerPixel;
    info.bmiHeader.biCompression = BI_RGB;
    // SetDIBits returns the number of rows copied, so a partial copy counts as failure too.
    return SetDIBits(screenDC, bitmap, 0, static_cast<UINT>(height), canvas, &info, DIB_RGB_COLORS) == height;
}

HBITMAP SnapshotOfCanvas(HDC screenDC, const uint32_t* canvas, int32_t width, int32_t height) {
    BitmapObject snapshot(CreateCompatibleBitmap(screenDC, width, height));
    if (!snapshot || !FillFromCanvas(screenDC, snapshot.get(), canvas, width, height)) return nullptr;
    // Given up by its guard only once filled; the caller then owns it.
    return snapshot.release();
}

}  // namespace zova::gif
