// Ternary raster operation codes reduced to the AND/XOR form of RopMasks.
//
// Bits 16..23 of a code are its truth table: bit (4p + 2s + d) is the result
// for pattern p, source s and destination d. The layer has no brush patterns
// in its transfers, so only operations that do not depend on the pattern are
// accepted; for those the table reduces, per source bit, to
//   result = (d & (f(s,0) ^ f(s,1))) ^ f(s,0).
#pragma once

#include <cstdint>

#include "raster/pixel_access.h"

namespace zova::raster {

struct RasterOperation {
    RopMasks masks;
    bool usesSource = false;
};

// False for an operation that depends on the pattern.
bool DecodeRasterOperation(uint32_t code, RasterOperation* operation);

}  // namespace zova::raster
