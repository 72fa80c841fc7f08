#include "picture/premultiply.h"

#include <cstring>

namespace zova {
namespace {

// Two colours at once in the halves of a 32-bit value: each product and its
// rounding stay below 65536, and x / 255 for x below 65536 is
// (x + (x >> 8) + 1) >> 8 exactly.
inline uint32_t PremultipliedPixel(uint32_t pixel) {
    const uint32_t alpha = pixel >> 24;
    uint32_t blueRed = (pixel & 0x00FF00FFu) * alpha + 0x007F007Fu;
    blueRed = ((blueRed + ((blueRed >> 8) & 0x00FF00FFu) + 0x00010001u) >> 8) & 0x00FF00FFu;
    uint32_t green = ((pixel >> 8) & 0xFFu) * alpha + 0x7Fu;
    green = ((green + (green >> 8) + 1) >> 8) & 0xFFu;
    return blueRed | (green << 8) | (alpha << 24);
}

// Pixels a step: a loop of a fixed count the compiler runs as vector
// operations, and a step of opaque pixels (most of a typical picture) is
// left alone.
constexpr size_t kStepPixels = 8;

}  // namespace

void PremultiplyPixels(uint8_t* pixels, size_t count) {
    size_t i = 0;
    for (; i + kStepPixels <= count; i += kStepPixels) {
        uint32_t step[kStepPixels];
        std::memcpy(step, pixels + i * 4, sizeof step);
        uint32_t opaque = 0xFF000000u;
        for (const uint32_t pixel : step) opaque &= pixel;
        if (opaque == 0xFF000000u) continue;
        for (uint32_t& pixel : step) pixel = PremultipliedPixel(pixel);
        std::memcpy(pixels + i * 4, step, sizeof step);
    }
    for (; i < count; ++i) {
        uint32_t pixel;
        std::memcpy(&pixel, pixels + i * 4, 4);
        pixel = PremultipliedPixel(pixel);
        std::memcpy(pixels + i * 4, &pixel, 4);
    }
}

}  // namespace zova
