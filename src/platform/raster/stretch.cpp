#include "raster/transfer.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "raster/extent.h"
#include "raster/stretch_map.h"
#include "zova_platform.h"

namespace zova::raster {
namespace {

enum class Gather { First, And, Or };

Gather GatherFor(int stretchMode) {
    switch (stretchMode) {
    case WHITEONBLACK: return Gather::Or;
    case COLORONCOLOR: return Gather::First;  // STRETCH_DELETESCANS is the same value
    default: return Gather::And;
    }
}

// Gathers count pixels of Bytes bytes each from the source row into the
// destination row, pixel i from source column columns[i].
template <size_t Bytes>
void GatherRow(const uint8_t* source, const int32_t* columns, int count, uint8_t* out) {
    for (int i = 0; i < count; ++i, out += Bytes)
        std::memcpy(out, source + Bytes * static_cast<size_t>(columns[i]), Bytes);
}

using GatherKernel = void (*)(const uint8_t*, const int32_t*, int, uint8_t*);

GatherKernel GatherKernelFor(int bitsPerPixel) {
    switch (bitsPerPixel) {
    case 8: return &GatherRow<1>;
    case 16: return &GatherRow<2>;
    case 24: return &GatherRow<3>;
    case 32: return &GatherRow<4>;
    default: return nullptr;
    }
}

// The source pixel a span stands for when the gather reads it alone:
// COLORONCOLOR keeps one pixel of each run; the AND and OR of a run of one
// pixel are that pixel. Negative when the span gathers several pixels.
int64_t SinglePixelOf(const SourceSpan& span, Gather gather) {
    if (gather == Gather::First) return span.kept;
    return span.end - span.first == 1 ? span.first : -1;
}

// Same-format SRCCOPY at 8 bits or more where every destination pixel takes
// one source pixel: the bytes of the source pixels, gathered through a table
// of source columns, with a destination row that takes the same source row
// as the one above it copied from there. Gives what the general path gives,
// byte for byte; false (nothing drawn) where it does not apply.
bool StretchByGathering(Surface& destination, const Surface& from, const AxisMap& columns, const AxisMap& rows,
                        Gather gather, const RasterOperation& operation) {
    if (!operation.masks.plainCopy || !(from.format() == destination.format()) || from.SharesMemoryWith(destination))
        return false;
    const GatherKernel gatherRow = GatherKernelFor(destination.format().bitsPerPixel);
    if (!gatherRow) return false;
    std::vector<int32_t> sourceColumns(columns.spans.size());
    for (size_t i = 0; i < columns.spans.size(); ++i) {
        const int64_t column = SinglePixelOf(columns.spans[i], gather);
        if (column < 0) return false;
        sourceColumns[i] = static_cast<int32_t>(column);
    }
    std::vector<int32_t> sourceRows(rows.spans.size());
    for (size_t r = 0; r < rows.spans.size(); ++r) {
        const int64_t row = SinglePixelOf(rows.spans[r], gather);
        if (row < 0) return false;
        sourceRows[r] = static_cast<int32_t>(row);
    }
    const size_t bytesPerPixel = static_cast<size_t>(destination.format().bitsPerPixel / 8);
    const size_t offset = bytesPerPixel * static_cast<size_t>(columns.destinationFirst);
    const size_t rowBytes = bytesPerPixel * sourceColumns.size();
    const int count = static_cast<int>(sourceColumns.size());
    const uint8_t* previous = nullptr;
    for (size_t r = 0; r < sourceRows.size(); ++r) {
        uint8_t* out = destination.Row(rows.destinationFirst + static_cast<int>(r)) + offset;
        if (previous && sourceRows[r] == sourceRows[r - 1]) std::memcpy(out, previous, rowBytes);
        else gatherRow(from.Row(sourceRows[r]), sourceColumns.data(), count, out);
        previous = out;
    }
    return true;
}

// Scaling within one surface reads from a copy of the source taken first:
// the surface to read from, null when the copy cannot be made.
const Surface* SurfaceToReadFrom(const Surface& source, const Surface& destination, const TransferColours& colours,
                                 std::unique_ptr<Surface>& snapshot) {
    if (&source != &destination) return &source;
    snapshot = Surface::Allocate(source.width(), source.height(), source.format(), false);
    if (!snapshot) return nullptr;
    CopyBlock(*snapshot, 0, 0, source.width(), source.height(), &source, 0, 0, RasterOperation{}, colours);
    return snapshot.get();
}

// The source columns [first, end) that any destination column reads.
struct ColumnsRead {
    int64_t first;
    int64_t end;
};

ColumnsRead ColumnsReadBy(const AxisMap& columns) {
    ColumnsRead read{columns.spans.front().first, columns.spans.front().end};
    for (const SourceSpan& span : columns.spans) {
        read.first = std::min(read.first, span.first);
        read.end = std::max(read.end, span.end);
    }
    return read;
}

// Combines one converted source row (its columns from read.first on) into
// the values of the destination row: each destination column takes its
// span's kept pixel, or ANDs or ORs the span into its value.
void GatherColumns(const uint32_t* converted, int64_t readFirst, const AxisMap& columns, Gather gather,
                   uint32_t* values) {
    const size_t count = columns.spans.size();
    for (size_t i = 0; i < count; ++i) {
        const SourceSpan& span = columns.spans[i];
        const size_t first = static_cast<size_t>(span.first - readFirst);
        const size_t end = static_cast<size_t>(span.end - readFirst);
        switch (gather) {
        case Gather::First: values[i] = converted[static_cast<size_t>(span.kept - readFirst)]; break;
        case Gather::And:
            for (size_t c = first; c < end; ++c) values[i] &= converted[c];
            break;
        case Gather::Or:
            for (size_t c = first; c < end; ++c) values[i] |= converted[c];
            break;
        }
    }
}

// Every mode and format through pixel values: each destination row gathers
// the source rows of its span, converted, column by column, and is written
// through the raster operation.
void StretchThroughValues(Surface& destination, const Surface& from, const AxisMap& columns, const AxisMap& rows,
                          Gather gather, const RasterOperation& operation, const TransferColours& colours) {
    const ColumnsRead read = ColumnsReadBy(columns);
    const int readCount = static_cast<int>(read.end - read.first);
    const int count = static_cast<int>(columns.spans.size());

    const PixelConverter converter(from.format(), destination.format(), colours);
    std::vector<uint32_t> raw(static_cast<size_t>(readCount));
    std::vector<uint32_t> converted(static_cast<size_t>(readCount));
    std::vector<uint32_t> values(static_cast<size_t>(count));
    SourceSpan previousRows{0, 0, 0};

    for (size_t r = 0; r < rows.spans.size(); ++r) {
        SourceSpan rowSpan = rows.spans[r];
        if (gather == Gather::First) rowSpan = SourceSpan{rowSpan.kept, rowSpan.kept + 1, rowSpan.kept};
        // A destination row that reads the same source rows as the one
        // above it combines the same values (enlarging repeats rows).
        const bool sameRowsAsAbove = r > 0 && rowSpan.first == previousRows.first && rowSpan.end == previousRows.end;
        previousRows = rowSpan;
        if (!sameRowsAsAbove) {
            if (gather == Gather::And) std::fill(values.begin(), values.end(), ~0u);
            if (gather == Gather::Or) std::fill(values.begin(), values.end(), 0u);
            for (int64_t sourceRow = rowSpan.first; sourceRow < rowSpan.end; ++sourceRow) {
                from.access().readRow(from.Row(static_cast<int>(sourceRow)), static_cast<int>(read.first), readCount,
                                      raw.data());
                converter.Convert(raw.data(), converted.data(), readCount);
                GatherColumns(converted.data(), read.first, columns, gather, values.data());
            }
        }
        destination.access().writeRow(destination.Row(rows.destinationFirst + static_cast<int>(r)),
                                      columns.destinationFirst, count, values.data(), operation.masks);
    }
}

// Equal extents of equal signs: nothing is scaled or mirrored.
bool IsOneToOne(int64_t width, int64_t height, int64_t sourceWidth, int64_t sourceHeight) {
    return (width < 0) == (sourceWidth < 0) && (height < 0) == (sourceHeight < 0) &&
           (width < 0 ? -width : width) == (sourceWidth < 0 ? -sourceWidth : sourceWidth) &&
           (height < 0 ? -height : height) == (sourceHeight < 0 ? -sourceHeight : sourceHeight);
}

}  // namespace

void StretchBlock(Surface& destination, int64_t x, int64_t y, int64_t width, int64_t height, const Surface& source,
                  int64_t sourceX, int64_t sourceY, int64_t sourceWidth, int64_t sourceHeight, int stretchMode,
                  const RasterOperation& operation, const TransferColours& colours) {
    if (width == 0 || height == 0 || sourceWidth == 0 || sourceHeight == 0) return;
    if (IsOneToOne(width, height, sourceWidth, sourceHeight)) {
        NormaliseExtent(x, width, NegativeExtent::ThroughOrigin);
        NormaliseExtent(y, height, NegativeExtent::ThroughOrigin);
        NormaliseExtent(sourceX, sourceWidth, NegativeExtent::ThroughOrigin);
        NormaliseExtent(sourceY, sourceHeight, NegativeExtent::ThroughOrigin);
        CopyBlock(destination, x, y, width, height, &source, sourceX, sourceY, operation, colours);
        return;
    }
    if (stretchMode == HALFTONE) {
        HalftoneBlock(destination, x, y, width, height, source, sourceX, sourceY, sourceWidth, sourceHeight, operation,
                      colours);
        return;
    }

    std::unique_ptr<Surface> snapshot;
    const Surface* from = SurfaceToReadFrom(source, destination, colours, snapshot);
    if (!from) return;
    const Gather gather = GatherFor(stretchMode);
    const AxisMap columns =
        MapAxis(Walk(x, width), destination.width(), Walk(sourceX, sourceWidth), from->width(), true);
    const AxisMap rows =
        MapAxis(Walk(y, height), destination.height(), Walk(sourceY, sourceHeight), from->height(), false);
    if (columns.spans.empty() || rows.spans.empty()) return;
    if (StretchByGathering(destination, *from, columns, rows, gather, operation)) return;
    StretchThroughValues(destination, *from, columns, rows, gather, operation, colours);
}

}  // namespace zova::raster
