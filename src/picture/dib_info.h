// The description of 32-bit pixels (BI_RGB, one plane, no colour table) that
// the library hands GetDIBits, SetDIBits and CreateDIBSection.
#pragma once

#include <cstdint>

#include "zova_platform.h"

namespace zova {

// `width` x `height` pixels: rows bottom-up for a positive height, top-down
// for a negative one.
inline BITMAPINFO ThirtyTwoBitDibInfo(int32_t width, int32_t height) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    return info;
}

}  // namespace zova
