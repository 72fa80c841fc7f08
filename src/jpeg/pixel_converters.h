// The pixel converters of the JPEG save: 32-bit and 16-bit DIB rows into the
// 24-bit blue-green-red rows the codec takes. Rows keep their order; each row
// is `width` pixels followed by its pad, which is skipped, not written.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace zova {

// The red, green and blue masks of 16-bit pixels.
struct ColourMasks {
    uint32_t red;
    uint32_t green;
    uint32_t blue;
};

// The masks that 16-bit pixels without bit fields (BI_RGB) have: 5-5-5.
inline constexpr ColourMasks kMasks555{0x7C00, 0x03E0, 0x001F};

// Narrows 32-bit pixels (blue, green, red, unused) to 24 bits within the same
// buffer: the output never gets ahead of the input. Stops where the buffer ends.
void Convert32To24(std::span<uint8_t> pixels, size_t width, size_t sourcePad, size_t destinationPad);

// Widens 16-bit little-endian pixels to 24 bits. Three layouts, told by the red
// and green masks, use their own fixed shifts (6-5-5, 5-5-6, 5-6-5); any other
// masks (5-5-5 among them) are read channel by channel: each channel moved to
// the top of its byte and its top bits repeated into the low bits, so a full
// channel gives 255. Stops where either buffer ends.
void Convert16To24(std::span<const uint8_t> source, std::span<uint8_t> destination, size_t width, size_t sourcePad,
                   size_t destinationPad, const ColourMasks& masks);

}  // namespace zova
