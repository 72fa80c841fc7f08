// Device-independent sections of any depth, painted by the test, for the
// saving and drawing tests.
#pragma once

#include <cstring>
#include <functional>
#include <vector>

#include "zova.h"

namespace zova::test {

// A device-independent section of a given depth; fill writes its rows, which
// lie bottom row first at `stride` bytes each.
struct Section {
    int width = 0;
    int height = 0;
    int bits = 24;
    DWORD compression = BI_RGB;
    DWORD masks[3] = {0, 0, 0};
    std::vector<RGBQUAD> palette;
};

inline size_t Stride(int width, int bits) { return (static_cast<size_t>(width) * bits + 31) / 32 * 4; }

inline HBITMAP MakeSection(const Section& s, const std::function<void(uint8_t* rows, size_t stride)>& fill) {
    struct {
        BITMAPINFOHEADER header;
        RGBQUAD colours[256];
    } info{};
    info.header.biSize = sizeof(BITMAPINFOHEADER);
    info.header.biWidth = s.width;
    info.header.biHeight = s.height;
    info.header.biPlanes = 1;
    info.header.biBitCount = static_cast<WORD>(s.bits);
    info.header.biCompression = s.compression;
    info.header.biClrUsed = static_cast<DWORD>(s.palette.size());
    if (s.compression == BI_BITFIELDS) std::memcpy(info.colours, s.masks, sizeof(s.masks));
    for (size_t i = 0; i < s.palette.size(); ++i) info.colours[i] = s.palette[i];
    void* bits = nullptr;
    HDC screen = GetDC(nullptr);
    HBITMAP section = CreateDIBSection(screen, reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS, &bits, nullptr, 0);
    ReleaseDC(nullptr, screen);
    if (section && bits) fill(static_cast<uint8_t*>(bits), Stride(s.width, s.bits));
    return section;
}

}  // namespace zova::test
