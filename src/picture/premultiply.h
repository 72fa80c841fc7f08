// Straight colour taken to the premultiplied form of the library's alpha
// bitmaps (picture/alpha_bitmap.h), rounded as every premultiplied value of
// the library is: each colour (c x alpha + 127) / 255.
#pragma once

#include <cstddef>
#include <cstdint>

namespace zova {

// One colour value premultiplied.
inline uint8_t PremultipliedChannel(uint32_t colour, uint32_t alpha) {
    return static_cast<uint8_t>((colour * alpha + 127) / 255);
}

// `count` pixels of straight blue, green, red and alpha bytes premultiplied
// in place; alpha 255 leaves a pixel as it was.
void PremultiplyPixels(uint8_t* pixels, size_t count);

}  // namespace zova
