// The tests' own reader of BMP files with alpha: 32 bits a pixel, BI_BITFIELDS
// with an alpha mask inside an information header of 56 bytes or more (the
// V4 and V5 headers among them). What the library writes of a picture with
// alpha is read back here byte for byte, alpha included, which the platform's
// loaders need not keep.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <span>
#include <vector>

namespace zova::test {

struct AlphaBmp {
    uint32_t headerSize = 0;
    int width = 0;
    int height = 0;
    std::array<uint32_t, 4> masks{};  // red, green, blue, alpha
    // Four bytes a pixel, blue, green, red, alpha, as the masks give them;
    // the top row first.
    std::vector<uint8_t> pixels;

    bool valid() const { return width > 0 && height > 0; }
    // Pixel (x, y)'s four bytes; null outside the picture.
    const uint8_t* at(int x, int y) const {
        if (x < 0 || y < 0 || x >= width || y >= height) return nullptr;
        return &pixels[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4];
    }
};

// An invalid (empty) result for anything else: another depth or
// compression, no alpha mask, masks that are not 8-bit fields, a file cut
// short.
AlphaBmp ReadAlphaBmpBytes(std::span<const uint8_t> file);
AlphaBmp ReadAlphaBmpFile(const std::filesystem::path& file);

}  // namespace zova::test
