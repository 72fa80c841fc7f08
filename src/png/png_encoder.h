// Pixels encoded as a PNG file in memory by the PNG library, at its default
// compression level: 8-bit RGB, or RGBA for a picture with alpha, the
// values straight (not premultiplied), no gamma or colour-profile chunk.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "zova_platform.h"

namespace zova::png {

// `pixels`: height rows of width x 4 bytes (B, G, R, A, straight), top row
// first; with `alpha` false the fourth bytes are not written. ERROR_SUCCESS
// with the file's bytes in `file`, ERROR_NOT_ENOUGH_MEMORY, or
// ERROR_INVALID_PARAMETER for a size the format does not take.
DWORD EncodePng(const uint8_t* pixels, uint32_t width, uint32_t height, bool alpha, std::vector<uint8_t>& file);

}  // namespace zova::png
