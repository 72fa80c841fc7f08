#include "raster/stretch_map.h"

#include <algorithm>

namespace zova::raster {
namespace {

// The run of source walk offsets [first, end) for destination pixel k.
struct OffsetRun {
    int64_t first;
    int64_t end;
};

OffsetRun RunFor(int64_t k, int64_t sourceSize, int64_t destinationSize, bool allButLastForOne) {
    const int64_t s = sourceSize, d = destinationSize;
    if (d >= s) {
        // Both products stay below 2^63: k < d <= 2^31 and s <= 2^31.
        const int64_t offset = ((2 * k + 1) * s - 1) / (2 * d);
        return OffsetRun{offset, offset + 1};
    }
    // The first j with ((2j + 1) d - 1) / (2 s) >= k, for k and k + 1.
    const auto firstOf = [&](int64_t i) -> int64_t {
        const int64_t numerator = 2 * s * i + 1 - d;
        return numerator <= 0 ? 0 : (numerator + 2 * d - 1) / (2 * d);
    };
    OffsetRun run{firstOf(k), k + 1 == d ? s : firstOf(k + 1)};
    if (d == 1 && allButLastForOne) run.end = s - 1;
    return run;
}

}  // namespace

AxisMap MapAxis(const Walk& destination, int64_t destinationLimit, const Walk& source, int64_t sourceLimit,
                bool keepLast, StretchCall call) {
    AxisMap map;
    // The walk offsets whose destination pixel lies on the surface.
    int64_t begin, end;
    if (destination.step > 0) {
        begin = std::max<int64_t>(0, -destination.origin);
        end = std::min<int64_t>(destination.size, destinationLimit - destination.origin);
    } else {
        begin = std::max<int64_t>(0, destination.origin - destinationLimit + 1);
        end = std::min<int64_t>(destination.size, destination.origin + 1);
    }
    const bool allButLastForOne = call == StretchCall::StretchBlt && destination.step > 0 && source.step > 0;
    std::vector<SourceSpan> walked;
    int64_t firstPixel = 0;
    for (int64_t k = begin; k < end; ++k) {
        const OffsetRun run = RunFor(k, source.size, destination.size, allButLastForOne);
        // The run in source coordinates, lowest first.
        int64_t low = source.step > 0 ? source.At(run.first) : source.At(run.end - 1);
        int64_t high = source.step > 0 ? source.At(run.end - 1) : source.At(run.first);
        const bool lowIsLast = source.step < 0;
        low = std::max<int64_t>(low, 0);
        high = std::min<int64_t>(high, sourceLimit - 1);
        if (low > high) {
            // The runs move monotonically through the source: once pixels
            // have been found, an empty run means the source has ended.
            if (walked.empty()) continue;
            break;
        }
        if (walked.empty()) firstPixel = destination.At(k);
        const int64_t kept = keepLast == lowIsLast ? low : high;
        walked.push_back(SourceSpan{low, high + 1, kept});
    }
    if (walked.empty()) return map;
    if (destination.step < 0) {
        std::reverse(walked.begin(), walked.end());
        firstPixel -= static_cast<int64_t>(walked.size()) - 1;
    }
    map.destinationFirst = static_cast<int>(firstPixel);
    map.spans = std::move(walked);
    return map;
}

}  // namespace zova::raster
