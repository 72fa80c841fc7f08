// Signed extents as the transfer calls take them. A negative extent names
// pixels on the low side of its origin; which ones differs between calls:
//   ThroughOrigin: origin + extent + 1 up to origin (BitBlt; StretchBlt with
//                  a source, and the mirrored walks of a stretch);
//   BeforeOrigin:  origin + extent up to origin - 1 (StretchBlt with an
//                  operation that reads no source).
#pragma once

#include <cstdint>

namespace zova::raster {

enum class NegativeExtent { ThroughOrigin, BeforeOrigin };

// Makes origin the lowest pixel the extent covers and the extent positive.
// Returns how far the origin moved (0 for a positive extent), for a second
// origin that moves with it.
constexpr int64_t NormaliseExtent(int64_t& origin, int64_t& extent, NegativeExtent rule) {
    if (extent >= 0) return 0;
    const int64_t shift = rule == NegativeExtent::ThroughOrigin ? extent + 1 : extent;
    origin += shift;
    extent = -extent;
    return shift;
}

}  // namespace zova::raster
