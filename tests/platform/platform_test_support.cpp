/*
 * Helpers for the platform tests: one reads a bitmap back as a row-by-row list of colours, one
 * puts bytes on disk and hands back the wide path, one makes wide text printable.
 */
#include "platform_test_support.h"

namespace zova::test {

std::vector<COLORREF> ReadPixelsWithDIBits(HBITMAP bitmap, int width, int height) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    // A negative height asks for the top row first, so pixel (x, y) lands at index y * width + x.
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    std::vector<uint8_t> rows(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    HDC screen = GetDC(nullptr);
    const int lines = GetDIBits(screen, bitmap, 0, static_cast<UINT>(height), rows.data(), &info, DIB_RGB_COLORS);
    ReleaseDC(nullptr, screen);
    if (lines != height) return {};
    std::vector<COLORREF> pixels;
    pixels.reserve(rows.size() / 4);
    // Each four-byte pixel is stored blue, green, red, unused.
    for (size_t i = 0; i < rows.size(); i += 4) pixels.push_back(RGB(rows[i + 2], rows[i + 1], rows[i]));
    return pixels;
}

WideString WriteTestFile(const TempDir& folder, const std::string& name, const std::vector<uint8_t>& bytes) {
    WriteFileBytes(folder.file(name), bytes);
    return folder.wideFile(name);
}

std::string Printable(const WideString& text) { return Narrow(text); }

}  // namespace zova::test
