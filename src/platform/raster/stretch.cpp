#include "raster/transfer.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "zova_platform.h"

namespace zova::raster {
namespace {

// The source pixels [first, end) that destination pixel `index` of an axis
// gathers, before clipping to the source surface.
struct SourceSpan {
    int64_t first;
    int64_t end;
};

SourceSpan SpanFor(int64_t index, int64_t destinationExtent, int64_t sourceOrigin, int64_t sourceExtent,
                   bool mirrored) {
    const int64_t k = mirrored ? destinationExtent - 1 - index : index;
    // k * sourceExtent stays far inside 64 bits: both are below 2^32.
    const int64_t first = k * sourceExtent / destinationExtent;
    const int64_t end = std::max((k + 1) * sourceExtent / destinationExtent, first + 1);
    return SourceSpan{sourceOrigin + first, sourceOrigin + end};
}

// One axis of the mapping, for the destination pixels that lie on the
// destination surface and gather at least one source pixel.
struct AxisMap {
    int destinationFirst = 0;  // destination coordinate of spans[0]
    std::vector<SourceSpan> spans;  // clipped to the source surface, never empty
};

AxisMap MapAxis(int64_t origin, int64_t extent, int64_t destinationLimit, int64_t sourceOrigin, int64_t sourceExtent,
                int64_t sourceLimit, bool mirrored, bool keepFirstOnly) {
    AxisMap map;
    const int64_t begin = std::max<int64_t>(0, -origin);
    const int64_t end = std::min<int64_t>(extent, destinationLimit - origin);
    for (int64_t i = begin; i < end; ++i) {
        SourceSpan span = SpanFor(i, extent, sourceOrigin, sourceExtent, mirrored);
        if (keepFirstOnly) span.end = span.first + 1;
        span.first = std::max<int64_t>(span.first, 0);
        span.end = std::min<int64_t>(span.end, sourceLimit);
        if (span.first >= span.end) {
            // The mapping is monotonic: empty spans lie only at the two ends.
            if (map.spans.empty()) continue;
            break;
        }
        if (map.spans.empty()) map.destinationFirst = static_cast<int>(origin + i);
        map.spans.push_back(span);
    }
    return map;
}

// Turns a negative extent into a positive one over the same pixels.
void Normalise(int64_t& origin, int64_t& extent) {
    if (extent < 0) {
        origin += extent;
        extent = -extent;
    }
}

enum class Gather { First, And, Or, Average };

Gather GatherFor(int stretchMode) {
    switch (stretchMode) {
    case WHITEONBLACK: return Gather::Or;
    case COLORONCOLOR: return Gather::First;  // STRETCH_DELETESCANS is the same value
    case HALFTONE: return Gather::Average;
    default: return Gather::And;
    }
}

}  // namespace

void StretchBlock(Surface& destination, int64_t x, int64_t y, int64_t width, int64_t height, const Surface& source,
                  int64_t sourceX, int64_t sourceY, int64_t sourceWidth, int64_t sourceHeight, int stretchMode,
                  const RasterOperation& operation, const TransferColours& colours) {
    if (width == 0 || height == 0 || sourceWidth == 0 || sourceHeight == 0) return;
    const bool mirrorX = (width < 0) != (sourceWidth < 0);
    const bool mirrorY = (height < 0) != (sourceHeight < 0);
    Normalise(x, width);
    Normalise(y, height);
    Normalise(sourceX, sourceWidth);
    Normalise(sourceY, sourceHeight);
    if (!mirrorX && !mirrorY && width == sourceWidth && height == sourceHeight) {
        CopyBlock(destination, x, y, width, height, &source, sourceX, sourceY, operation, colours);
        return;
    }

    // Scaling within one surface reads from a copy of the source taken first.
    std::unique_ptr<Surface> snapshot;
    const Surface* from = &source;
    if (&source == &destination) {
        snapshot = Surface::Allocate(source.width(), source.height(), source.format(), false);
        if (!snapshot) return;
        RasterOperation copy;
        CopyBlock(*snapshot, 0, 0, source.width(), source.height(), &source, 0, 0, copy, colours);
        from = snapshot.get();
    }

    const Gather gather = GatherFor(stretchMode);
    const bool firstOnly = gather == Gather::First;
    const AxisMap columns =
        MapAxis(x, width, destination.width(), sourceX, sourceWidth, from->width(), mirrorX, firstOnly);
    const AxisMap rows = MapAxis(y, height, destination.height(), sourceY, sourceHeight, from->height(), mirrorY, firstOnly);
    if (columns.spans.empty() || rows.spans.empty()) return;

    // The source columns any destination column reads.
    int64_t readFirst = columns.spans.front().first, readEnd = columns.spans.front().end;
    for (const SourceSpan& span : columns.spans) {
        readFirst = std::min(readFirst, span.first);
        readEnd = std::max(readEnd, span.end);
    }
    const int readCount = static_cast<int>(readEnd - readFirst);
    const int count = static_cast<int>(columns.spans.size());

    const PixelConverter converter(from->format(), destination.format(), colours);
    std::vector<uint32_t> raw(static_cast<size_t>(readCount));
    std::vector<uint32_t> converted(static_cast<size_t>(readCount));
    std::vector<uint32_t> values(static_cast<size_t>(count));
    std::vector<uint64_t> sums(gather == Gather::Average ? 4 * static_cast<size_t>(count) : 0);

    for (size_t r = 0; r < rows.spans.size(); ++r) {
        const SourceSpan rowSpan = rows.spans[r];
        if (gather == Gather::And) std::fill(values.begin(), values.end(), ~0u);
        if (gather == Gather::Or) std::fill(values.begin(), values.end(), 0u);
        if (gather == Gather::Average) std::fill(sums.begin(), sums.end(), uint64_t{0});
        for (int64_t sourceRow = rowSpan.first; sourceRow < rowSpan.end; ++sourceRow) {
            from->access().readRow(from->Row(static_cast<int>(sourceRow)), static_cast<int>(readFirst), readCount,
                                   raw.data());
            if (gather != Gather::Average) converter.Convert(raw.data(), converted.data(), readCount);
            for (int i = 0; i < count; ++i) {
                const SourceSpan& span = columns.spans[static_cast<size_t>(i)];
                const size_t first = static_cast<size_t>(span.first - readFirst);
                const size_t end = static_cast<size_t>(span.end - readFirst);
                switch (gather) {
                case Gather::First: values[static_cast<size_t>(i)] = converted[first]; break;
                case Gather::And:
                    for (size_t c = first; c < end; ++c) values[static_cast<size_t>(i)] &= converted[c];
                    break;
                case Gather::Or:
                    for (size_t c = first; c < end; ++c) values[static_cast<size_t>(i)] |= converted[c];
                    break;
                case Gather::Average:
                    for (size_t c = first; c < end; ++c) {
                        const COLORREF colour = converter.ColourOf(raw[c]);
                        uint64_t* sum = &sums[4 * static_cast<size_t>(i)];
                        sum[0] += GetRValue(colour);
                        sum[1] += GetGValue(colour);
                        sum[2] += GetBValue(colour);
                        sum[3] += 1;
                    }
                    break;
                }
            }
        }
        if (gather == Gather::Average) {
            for (int i = 0; i < count; ++i) {
                const uint64_t* sum = &sums[4 * static_cast<size_t>(i)];
                const uint64_t n = sum[3];
                const COLORREF average = RGB((sum[0] + n / 2) / n, (sum[1] + n / 2) / n, (sum[2] + n / 2) / n);
                values[static_cast<size_t>(i)] = destination.format().layout.PixelOf(average);
            }
        }
        destination.access().writeRow(destination.Row(rows.destinationFirst + static_cast<int>(r)),
                                      columns.destinationFirst, count, values.data(), operation.masks);
    }
}

}  // namespace zova::raster
