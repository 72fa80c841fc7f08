// What a scaling transfer reads of its source, alike for every stretch mode
// (stretch.cpp) and for HALFTONE (halftone.cpp).
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>

#include "raster/pixel_converter.h"
#include "raster/surface.h"

namespace zova::raster {

// Scaling within one surface reads from a copy of the source taken first:
// the surface to read from (the source, or the copy, which snapshot then
// holds), null when the copy cannot be made.
const Surface* SurfaceToReadFrom(const Surface& source, const Surface& destination, const TransferColours& colours,
                                 std::unique_ptr<Surface>& snapshot);

// The source columns [first, end) that the destination columns read, so
// that each source row is read over that range once.
struct ColumnsRead {
    int64_t first;
    int64_t end;

    // Widens the range to take in the columns [from, to).
    void Take(int64_t from, int64_t to) {
        first = std::min(first, from);
        end = std::max(end, to);
    }
    int count() const { return static_cast<int>(end - first); }
};

}  // namespace zova::raster
