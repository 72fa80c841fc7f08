// A small reader of BMP files for the tests' own use: what a test wrote (or
// had the library write) is read back byte by byte, so a check of the file's
// pixels does not depend on which files the platform's loader accepts.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <vector>

#include "zova_platform.h"

namespace zova::test {

struct BmpPicture {
    int width = 0;
    int height = 0;
    int bitsPerPixel = 0;
    std::vector<COLORREF> pixels;  // top row first, 0x00BBGGRR

    bool valid() const { return width > 0 && height > 0; }
    // CLR_INVALID outside the picture.
    COLORREF at(int x, int y) const {
        if (x < 0 || y < 0 || x >= width || y >= height) return CLR_INVALID;
        return pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)];
    }
};

// Reads uncompressed BMP files: information headers of 40 bytes or more
// (masks inside the header from 52 bytes on, after a 40-byte one), 1, 4 and
// 8 bits with a colour table, 16 and 32 bits as BI_RGB or BI_BITFIELDS, 24
// bits; rows either way up. Anything else, or a file cut short: an invalid
// (empty) picture. Mask fields of fewer than 8 bits are widened by repeating
// their high bits.
BmpPicture ReadBmpBytes(std::span<const uint8_t> file);
BmpPicture ReadBmpFile(const std::filesystem::path& file);

}  // namespace zova::test
