// Which source pixels a stretch reads for each destination pixel, along one
// axis, as Windows' GDI chooses them for StretchBlt (in every mode but
// HALFTONE) and for AlphaBlend.
#pragma once

#include <cstdint>
#include <vector>

namespace zova::raster {

// One axis of a stretch in the form GDI gives it: an origin and a signed
// extent on each side. A positive extent covers origin .. origin + extent - 1;
// a negative one covers origin + extent + 1 .. origin, walked from origin
// downwards. Destination pixel k of the walk (k = 0 at the origin) takes
// source pixels at walk offsets chosen by a midpoint rule:
//   enlarging (d >= s): the one offset ((2k + 1) s - 1) / (2 d), which is
//     the pixel under the destination pixel's centre, ties going to the
//     lower one;
//   shrinking (d < s): the run of offsets j whose own centre falls into
//     destination pixel k, ((2j + 1) d - 1) / (2 s) == k. A single
//     destination pixel of StretchBlt taken from a source walked forwards
//     on both sides gathers every source pixel but the last; AlphaBlend's
//     gathers them all.
// (s, d: the sizes of the two extents.) This is the selection Windows' GDI
// makes, as Wine shows it; rows and columns share it, and only which pixel
// of a run COLORONCOLOR keeps differs between them (MapAxis).
struct Walk {
    int64_t origin;
    int64_t step;  // +1 or -1
    int64_t size;

    Walk(int64_t from, int64_t extent) : origin(from), step(extent < 0 ? -1 : 1), size(extent < 0 ? -extent : extent) {}
    int64_t At(int64_t offset) const { return origin + step * offset; }
};

// The call whose selection a mapping follows (they differ only for a
// destination extent of one pixel).
enum class StretchCall { StretchBlt, AlphaBlend };

// The source pixels one destination pixel reads, in source coordinates and
// clipped to the source surface: [first, end), and the one COLORONCOLOR keeps.
struct SourceSpan {
    int64_t first;
    int64_t end;
    int64_t kept;
};

// One axis of the mapping, for the destination pixels that lie on the
// destination surface and read at least one pixel of the source surface,
// in increasing destination coordinates.
struct AxisMap {
    int destinationFirst = 0;  // destination coordinate of spans[0]
    std::vector<SourceSpan> spans;
};

// keepLast: COLORONCOLOR keeps the last pixel of a run in walk order (along
// a row), otherwise the first (down a column). The limits are the sizes of
// the two surfaces along the axis.
AxisMap MapAxis(const Walk& destination, int64_t destinationLimit, const Walk& source, int64_t sourceLimit,
                bool keepLast, StretchCall call = StretchCall::StretchBlt);

}  // namespace zova::raster
