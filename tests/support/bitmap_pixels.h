// Reading a bitmap's pixels back the way a host does, through GetDIBits, for
// checks of what the library drew or decoded.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "zova_platform.h"

namespace zova::test {

// The first `rows` rows of a `width` x `height` bitmap as GetDIBits gives them:
// top row first, `bitsPerPixel` (1, 4, 8, 24 or 32) bits a pixel, each row
// padded to 4 bytes; pixels of 24 and 32 bits in the order blue, green, red
// (and a fourth byte), those of 8 bits or fewer indices into `colours`, the
// table GetDIBits gave, leftmost pixel in the high bits of a byte. Rows
// GetDIBits did not give stay 0; `lines` is its answer.
struct DibRows {
    int lines = 0;
    size_t stride = 0;
    std::vector<uint8_t> bytes;
    std::vector<RGBQUAD> colours;
};
DibRows ReadDibRows(HBITMAP bitmap, int width, int height, int rows, int bitsPerPixel);

// Every pixel of a `width` x `height` bitmap as 0x00BBGGRR, top row first,
// read back as 32-bit rows. Empty when GetDIBits does not give every row.
std::vector<COLORREF> BitmapPixels(HBITMAP bitmap, int width, int height);

// The same at the bitmap's own size; empty when it has no pixels.
std::vector<COLORREF> BitmapPixels(HBITMAP bitmap);

// Width and height of a bitmap, {0, 0} when the platform cannot describe it.
SIZE BitmapSize(HBITMAP bitmap);

}  // namespace zova::test
