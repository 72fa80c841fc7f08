/*
 * Reads pixels back from a GDI bitmap in a fixed layout, so checks can compare plain values.
 * ReadDibRows does the GetDIBits call and hands over rows, colour table and line count. The sized
 * BitmapPixels asks it for 32-bit rows and turns them into COLORREFs, while the other overload
 * first takes the size from BitmapSize.
 */
#include "bitmap_pixels.h"

#include "dib_sections.h"

namespace zova::test {

DibRows ReadDibRows(HBITMAP bitmap, int width, int height, int rows, int bitsPerPixel) {
    DibRows out;
    if (width <= 0 || height <= 0 || rows <= 0) return out;
    // Room for the colour table GetDIBits writes after the header at 8 bits
    // a pixel or fewer.
    struct {
        BITMAPINFOHEADER header;
        RGBQUAD colours[256];
    } info{};
    info.header.biSize = sizeof(BITMAPINFOHEADER);
    info.header.biWidth = width;
    // A negative height asks GetDIBits for top-down rows; a positive one would give the bottom row
    // first.
    info.header.biHeight = -height;
    info.header.biPlanes = 1;
    info.header.biBitCount = static_cast<WORD>(bitsPerPixel);
    info.header.biCompression = BI_RGB;
    out.stride = Stride(width, bitsPerPixel);
    out.bytes.resize(out.stride * static_cast<size_t>(rows));
    HDC screen = GetDC(nullptr);
    out.lines = GetDIBits(screen, bitmap, 0, static_cast<UINT>(rows), out.bytes.data(),
                          reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS);
    ReleaseDC(nullptr, screen);
    // The copy takes 2, 16 or 256 entries, for 1, 4 or 8 bits.
    if (bitsPerPixel <= 8) out.colours.assign(info.colours, info.colours + (size_t{1} << bitsPerPixel));
    return out;
}

std::vector<COLORREF> BitmapPixels(HBITMAP bitmap, int width, int height) {
    const DibRows rows = ReadDibRows(bitmap, width, height, height, 32);
    if (rows.lines != height) return {};
    std::vector<COLORREF> pixels;
    pixels.reserve(rows.bytes.size() / 4);
    // 32-bit rows need no padding, so one flat walk covers the image. Bytes 10 20 30 00 (blue,
    // green, red, unused) become RGB(0x30, 0x20, 0x10).
    for (size_t i = 0; i < rows.bytes.size(); i += 4)
        pixels.push_back(RGB(rows.bytes[i + 2], rows.bytes[i + 1], rows.bytes[i]));
    return pixels;
}

std::vector<COLORREF> BitmapPixels(HBITMAP bitmap) {
    const SIZE size = BitmapSize(bitmap);
    if (size.cx <= 0 || size.cy <= 0) return {};
    return BitmapPixels(bitmap, size.cx, size.cy);
}

SIZE BitmapSize(HBITMAP bitmap) {
    BITMAP description{};
    if (GetObjectW(bitmap, sizeof(description), &description) != sizeof(description)) return SIZE{0, 0};
    return SIZE{description.bmWidth, description.bmHeight};
}

}  // namespace zova::test
