// Straight 8-bit colour and alpha as the premultiplied values pictures with
// alpha hold (picture/alpha_bitmap.h), and source over with them.
#pragma once

#include <cstdint>

namespace zova::png {

// x / 255 rounded to the nearest, for x up to 255 x 255.
inline uint32_t DivideBy255(uint32_t x) { return (x + 128 + ((x + 128) >> 8)) >> 8; }

// One straight B, G, R, A pixel (4 bytes) as a premultiplied 0xAARRGGBB value.
inline uint32_t Premultiply(const uint8_t* pixel) {
    const uint32_t alpha = pixel[3];
    if (alpha == 255) return 0xFF000000u | uint32_t{pixel[2]} << 16 | uint32_t{pixel[1]} << 8 | pixel[0];
    if (alpha == 0) return 0;
    return alpha << 24 | DivideBy255(pixel[2] * alpha) << 16 | DivideBy255(pixel[1] * alpha) << 8 |
           DivideBy255(pixel[0] * alpha);
}

// Premultiplied source over premultiplied destination: each channel (alpha
// too) s + d x (255 - source alpha) / 255, rounded.
inline uint32_t Over(uint32_t source, uint32_t destination) {
    const uint32_t keep = 255 - (source >> 24);
    if (keep == 0) return source;
    if (keep == 255) return destination;
    uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const uint32_t value = (source >> shift & 0xFF) + DivideBy255((destination >> shift & 0xFF) * keep);
        out |= (value > 255 ? 255 : value) << shift;
    }
    return out;
}

}  // namespace zova::png
