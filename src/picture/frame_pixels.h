// A frame's pixels as a host without GDI code takes them: 4 bytes a pixel in
// the order blue, green, red, alpha, the top row first, rows `stride` bytes
// apart in the host's buffer.
#pragma once

#include <cstddef>
#include <cstdint>

#include "zova_platform.h"

namespace zova {

enum class PixelForm { kStraight, kPremultiplied };

// Writes width x height pixels of `bitmap` into `rows`: an alpha bitmap's
// own values (picture/alpha_bitmap.h), in the form asked for; any other
// bitmap's colours as GetDIBits gives them at 32 bits, alpha 255. Where the
// bitmap is smaller than width x height, the rest is colour 0 with alpha 0
// (an alpha bitmap) or 255. Only the first width x 4 bytes of each row are
// written. False, with the last error set, when the pixels cannot be read.
bool CopyFramePixels(HBITMAP bitmap, bool hasAlpha, int32_t width, int32_t height, uint8_t* rows, size_t stride,
                     PixelForm form);

// A premultiplied colour value taken back to straight colour, rounded to the
// nearest; 0 where alpha is 0.
inline uint8_t StraightChannel(uint8_t premultiplied, uint8_t alpha) {
    if (alpha == 0) return 0;
    const uint32_t value = (uint32_t{premultiplied} * 255 + alpha / 2) / alpha;
    return static_cast<uint8_t>(value > 255 ? 255 : value);
}

}  // namespace zova
