// A small writer of BMP files for test fixtures, so each case states the
// layout it exercises instead of shipping opaque files.
#pragma once

#include <cstdint>
#include <vector>

#include "zova_platform.h"

namespace zova::test {

struct BmpFixture {
    int width = 0;
    int height = 0;
    int bitsPerPixel = 24;          // 1, 4, 8, 16, 24 or 32
    int headerSize = 40;            // 12, 40, 52, 56, 108 or 124
    bool topDown = false;           // negative height (not for header size 12)
    std::vector<RGBQUAD> palette;   // for 1, 4 and 8 bits: the colour table written
    // For 16 and 32 bits: BI_BITFIELDS with these masks when any is non-zero,
    // otherwise BI_RGB (5-5-5 for 16 bits).
    uint32_t redMask = 0, greenMask = 0, blueMask = 0;
    // Top row first, one value per pixel: a palette index for 1, 4 and 8 bits,
    // the raw pixel value for 16 bits, 0x00RRGGBB for 24 and 32 bits.
    std::vector<uint32_t> pixels;
};

// The whole file: file header, information header, masks, colour table, rows.
std::vector<uint8_t> MakeBmpFile(const BmpFixture& fixture);

// The same without the 14-byte file header: a bitmap as a resource stores it.
std::vector<uint8_t> MakePackedDib(const BmpFixture& fixture);

// A run-length encoded bitmap (BI_RLE8 or BI_RLE4) with a 40-byte header.
// The stream is written as given, so each case spells out its codes:
//   n c (encoded run), 00 00 (end of line), 00 01 (end of bitmap),
//   00 02 dx dy (delta), 00 n ... (absolute run, padded to 16 bits).
struct RleBmpFixture {
    int width = 0;
    int height = 0;                 // positive: run-length bitmaps are bottom row first
    int bitsPerPixel = 8;           // 8 for BI_RLE8, 4 for BI_RLE4
    std::vector<RGBQUAD> palette;   // written whole; biClrUsed is its size
    std::vector<uint8_t> stream;    // the pixel data
    bool storeImageSize = true;     // biSizeImage = stream size, else 0
};

std::vector<uint8_t> MakeRleBmpFile(const RleBmpFixture& fixture);
std::vector<uint8_t> MakeRlePackedDib(const RleBmpFixture& fixture);

}  // namespace zova::test
