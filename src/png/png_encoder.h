// Pixels encoded as a PNG file in memory by the PNG library, at its default
// compression level: 8-bit RGB, or RGBA for a picture with alpha, the
// values straight (not premultiplied), no gamma or colour-profile chunk.
//
// Named decision, DefaultStrategyAtDefaultLevel: the image data is deflated
// at zlib's default level with zlib's default strategy, not the "filtered"
// strategy the PNG library picks for filtered rows by itself: at the same
// level, photographs encode 15-20% faster for files 0.4-2.3% larger, grey
// pictures with alpha come out 5% smaller, flat drawings alike
// (bench/png_picture_bench.cpp).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "zova_platform.h"

namespace zova::png {

// Where the encoder takes its rows, one at a time from the top down.
class PngRowSource {
public:
    // Row `y`: width x 4 bytes (B, G, R, A, straight), valid until the next
    // call; with alpha false the fourth bytes are not read. Null when the row
    // cannot be had: the encode then fails with failure().
    virtual const uint8_t* Row(uint32_t y) = 0;
    virtual DWORD failure() const = 0;

protected:
    ~PngRowSource() = default;
};

// ERROR_SUCCESS with the file's bytes in `file`, ERROR_NOT_ENOUGH_MEMORY,
// ERROR_INVALID_PARAMETER for a size the format does not take, or the
// source's failure.
DWORD EncodePng(PngRowSource& rows, uint32_t width, uint32_t height, bool alpha, std::vector<uint8_t>& file);

}  // namespace zova::png
