// The IHDR chunk, the first of every PNG file.
//
//   offset  size  field
//   0       4     width, 1 to 2^31 - 1, big-endian
//   4       4     height, the same
//   8       1     bit depth: 1, 2, 4, 8 or 16, as the colour type allows
//   9       1     colour type: 0 grey, 2 RGB, 3 palette, 4 grey + alpha, 6 RGBA
//   10      1     compression method, 0
//   11      1     filter method, 0
//   12      1     interlace method: 0 none, 1 Adam7
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace zova::png {

inline constexpr size_t kImageHeaderBytes = 13;

enum ColourType : uint8_t {
    kGrey = 0,
    kRgb = 2,
    kPalette = 3,
    kGreyAlpha = 4,
    kRgba = 6,
};

struct ImageHeader {
    uint32_t width = 0;
    uint32_t height = 0;
    uint8_t bitDepth = 0;
    uint8_t colourType = 0;
    uint8_t interlace = 0;

    bool HasAlphaChannel() const { return colourType == kGreyAlpha || colourType == kRgba; }
};

// The header from IHDR's data; false unless it is 13 bytes of values the
// format allows (sizes of 1 to 2^31 - 1, a depth the colour type takes,
// methods 0, interlace 0 or 1).
bool ParseImageHeader(std::span<const uint8_t> data, ImageHeader& header);

}  // namespace zova::png
