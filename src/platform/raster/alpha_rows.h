// AlphaBlend's arithmetic (alpha_pixels.h) over rows of 32-bit BI_RGB pixels,
// a word at a time or, with SSE2, four pixels at once; both give the same
// bytes as the formulas of alpha_pixels.h.
#pragma once

#include <cstdint>

namespace zova::raster {

// A BLENDFUNCTION reduced to what the pixels depend on.
struct BlendRule {
    bool sourceAlpha = false;      // AC_SRC_ALPHA: premultiplied source over the destination
    uint8_t constantAlpha = 255;   // SourceConstantAlpha

    // The rule leaves every blend pixel as it was.
    bool LeavesDestination() const { return constantAlpha == 0; }
};

// Blends count pixels of source (4 bytes each, blue first) into as many of
// destination, in place. The rows may lie anywhere (no alignment) but must
// not overlap.
void BlendRow(const uint8_t* source, uint8_t* destination, int count, const BlendRule& rule);

// count pixels of out, each pixel of in twice over (in holds (count + 1) / 2
// of them): the columns of a stretch to twice the width.
void DoublePixels(const uint8_t* in, uint8_t* out, int count);

}  // namespace zova::raster
