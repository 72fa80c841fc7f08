// Raw pixel access, one table entry per bit depth: read and write the pixel
// values of a row, optionally combined with the destination through a raster
// operation in its AND/XOR form. Nothing here knows what the values mean;
// colour_layout.h does.
//
// Sub-byte depths keep the leftmost pixel in the most significant bits of a
// byte, as device bitmaps and DIBs both do. Multi-byte pixels are little-endian.
#pragma once

#include <cstdint>

namespace zova::raster {

// A raster operation on (destination, source) reduced to d = (d & and) ^ xor,
// where each of and/xor is all ones or all zeros per source bit:
//   and = (s & andWhenSet) | (~s & andWhenClear), likewise xor.
struct RopMasks {
    uint32_t andWhenSet = 0;
    uint32_t andWhenClear = 0;
    uint32_t xorWhenSet = ~0u;
    uint32_t xorWhenClear = 0;
    bool plainCopy = true;  // the result is the source: no need to read the destination
    // The combinations masks are drawn with, recognised so that their rows
    // run without the general form: d & s (SRCAND), d | s (SRCPAINT) and
    // d ^ s (SRCINVERT).
    enum class Shortcut : uint8_t { None, And, Or, Xor };
    Shortcut shortcut = Shortcut::None;

    uint32_t Apply(uint32_t destination, uint32_t source) const {
        const uint32_t andMask = (source & andWhenSet) | (~source & andWhenClear);
        const uint32_t xorMask = (source & xorWhenSet) | (~source & xorWhenClear);
        return (destination & andMask) ^ xorMask;
    }
};

struct PixelAccess {
    int bitsPerPixel;
    uint32_t valueMask;  // the bits one pixel holds
    // count pixel values starting at pixel x of row into values.
    void (*readRow)(const uint8_t* row, int x, int count, uint32_t* values);
    // Combines count values into the row from pixel x on: d = rop(d, value).
    void (*writeRow)(uint8_t* row, int x, int count, const uint32_t* values, const RopMasks& rop);
    uint32_t (*readPixel)(const uint8_t* row, int x);
    void (*writePixel)(uint8_t* row, int x, uint32_t value);
};

// Copies count pixels from pixel sourceX of one row to pixel x of another
// whose values mean the same (8-8-8 at 24 and 32 bits), without the
// intermediate values of the general path.
using DirectRowCopy = void (*)(const uint8_t* source, int sourceX, uint8_t* row, int x, int count);

// The direct copy between two depths with the same layout, or null.
DirectRowCopy DirectRowCopyFor(int sourceBitsPerPixel, int destinationBitsPerPixel);

// The entry for 1, 4, 8, 16, 24 or 32 bits per pixel; null for any other depth.
const PixelAccess* PixelAccessFor(int bitsPerPixel);

}  // namespace zova::raster
