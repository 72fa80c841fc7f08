#include "raster/transfer.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "raster/extent.h"
#include "raster/stretch_map.h"
#include "raster/stretch_source.h"
#include "zova_platform.h"

// With SSE2 (every x86-64 processor) rows are combined 16 bytes at a time,
// and 32-bit pixels halved four at a time; elsewhere a word or a pixel at a time.
#if defined(__SSE2__)
#include <emmintrin.h>
#define ZOVA_STRETCH_LANES 1
#else
#define ZOVA_STRETCH_LANES 0
#endif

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

// Pixels of Bytes bytes combined by a gather's AND or OR, as raw bytes: for
// pixels of one format the AND or OR of two values is that of their bytes.
template <Gather How>
struct Combine {
    static uint64_t Words(uint64_t a, uint64_t b) { return How == Gather::And ? a & b : a | b; }
#if ZOVA_STRETCH_LANES
    static __m128i Lanes(__m128i a, __m128i b) { return How == Gather::And ? _mm_and_si128(a, b) : _mm_or_si128(a, b); }
#endif
};

// into[0, bytes) combined with row[0, bytes).
template <Gather How>
void CombineRowInto(uint8_t* into, const uint8_t* row, size_t bytes) {
    size_t i = 0;
#if ZOVA_STRETCH_LANES
    for (; i + 16 <= bytes; i += 16) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(into + i));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(into + i), Combine<How>::Lanes(a, b));
    }
#endif
    for (; i + 8 <= bytes; i += 8) {
        uint64_t a, b;
        std::memcpy(&a, into + i, 8);
        std::memcpy(&b, row + i, 8);
        a = Combine<How>::Words(a, b);
        std::memcpy(into + i, &a, 8);
    }
    for (; i < bytes; ++i) into[i] = static_cast<uint8_t>(Combine<How>::Words(into[i], row[i]));
}

// Whether every destination column takes two source columns, side by side,
// one pair after another from the first (a shrink to half the width).
bool ColumnsInPairs(const AxisMap& columns) {
    const int64_t first = columns.spans.front().first;
    for (size_t i = 0; i < columns.spans.size(); ++i) {
        const SourceSpan& span = columns.spans[i];
        if (span.first != first + 2 * static_cast<int64_t>(i) || span.end != span.first + 2) return false;
    }
    return true;
}

// One destination row from the combined source rows (their columns from
// readFirst on): each destination column combines the pixels of its span.
template <size_t Bytes, Gather How>
void CombineColumns(const uint8_t* combined, int64_t readFirst, const AxisMap& columns, bool inPairs, uint8_t* out) {
    const size_t count = columns.spans.size();
    size_t i = 0;
#if ZOVA_STRETCH_LANES
    if constexpr (Bytes == 4) {
        if (inPairs) {
            // Eight source pixels to four: the even lanes of two registers
            // with the odd ones.
            const uint8_t* in = combined + 4 * static_cast<size_t>(columns.spans.front().first - readFirst);
            for (; i + 4 <= count; i += 4, in += 32, out += 16) {
                const __m128 a = _mm_castsi128_ps(_mm_loadu_si128(reinterpret_cast<const __m128i*>(in)));
                const __m128 b = _mm_castsi128_ps(_mm_loadu_si128(reinterpret_cast<const __m128i*>(in + 16)));
                const __m128i even = _mm_castps_si128(_mm_shuffle_ps(a, b, _MM_SHUFFLE(2, 0, 2, 0)));
                const __m128i odd = _mm_castps_si128(_mm_shuffle_ps(a, b, _MM_SHUFFLE(3, 1, 3, 1)));
                _mm_storeu_si128(reinterpret_cast<__m128i*>(out), Combine<How>::Lanes(even, odd));
            }
        }
    }
#endif
    for (; i < count; ++i, out += Bytes) {
        const SourceSpan& span = columns.spans[i];
        const uint8_t* in = combined + Bytes * static_cast<size_t>(span.first - readFirst);
        uint64_t value = 0;
        std::memcpy(&value, in, Bytes);
        for (int64_t c = span.first + 1; c < span.end; ++c) {
            in += Bytes;
            uint64_t next = 0;
            std::memcpy(&next, in, Bytes);
            value = Combine<How>::Words(value, next);
        }
        std::memcpy(out, &value, Bytes);
    }
}

template <size_t Bytes, Gather How>
void CombineRows(Surface& destination, const Surface& from, const AxisMap& columns, const AxisMap& rows,
                 int64_t readFirst, size_t readBytes) {
    const bool inPairs = ColumnsInPairs(columns);
    std::vector<uint8_t> combined(readBytes);
    const size_t offset = Bytes * static_cast<size_t>(columns.destinationFirst);
    const size_t rowBytes = Bytes * columns.spans.size();
    const size_t readOffset = Bytes * static_cast<size_t>(readFirst);
    const uint8_t* previous = nullptr;
    for (size_t r = 0; r < rows.spans.size(); ++r) {
        const SourceSpan& span = rows.spans[r];
        uint8_t* out = destination.Row(rows.destinationFirst + static_cast<int>(r)) + offset;
        // Enlarging repeats rows: a row that reads the source rows of the
        // one above it is a copy of it.
        if (previous && span.first == rows.spans[r - 1].first && span.end == rows.spans[r - 1].end) {
            std::memcpy(out, previous, rowBytes);
        } else {
            // Only the source rows of the span are read; a span of one row
            // is read where it lies.
            const uint8_t* source = from.Row(static_cast<int>(span.first)) + readOffset;
            if (span.end - span.first > 1) {
                std::memcpy(combined.data(), source, readBytes);
                for (int64_t row = span.first + 1; row < span.end; ++row)
                    CombineRowInto<How>(combined.data(), from.Row(static_cast<int>(row)) + readOffset, readBytes);
                source = combined.data();
            }
            CombineColumns<Bytes, How>(source, readFirst, columns, inPairs, out);
        }
        previous = out;
    }
}

// CombineRows with the AND of a run's pixels, or their OR.
template <size_t Bytes>
void CombineRowsBy(bool andRuns, Surface& destination, const Surface& from, const AxisMap& columns,
                   const AxisMap& rows, int64_t readFirst, size_t readBytes) {
    if (andRuns) CombineRows<Bytes, Gather::And>(destination, from, columns, rows, readFirst, readBytes);
    else CombineRows<Bytes, Gather::Or>(destination, from, columns, rows, readFirst, readBytes);
}

// The source columns any destination column of the map reads.
ColumnsRead ColumnsReadBy(const AxisMap& columns) {
    ColumnsRead read{columns.spans.front().first, columns.spans.front().end};
    for (const SourceSpan& span : columns.spans) read.Take(span.first, span.end);
    return read;
}

// Same-format SRCCOPY at 8 bits or more where the mode ANDs or ORs the
// pixels of a run (BLACKONWHITE, WHITEONBLACK): the raw bytes of each
// destination pixel's source rows and columns combined, without reading
// the rows no destination row takes or converting any value. Gives what
// the general path gives, byte for byte; false (nothing drawn) where it
// does not apply.
bool StretchByCombining(Surface& destination, const Surface& from, const AxisMap& columns, const AxisMap& rows,
                        Gather gather, const RasterOperation& operation) {
    if (gather == Gather::First || !operation.masks.plainCopy || !(from.format() == destination.format()) ||
        from.SharesMemoryWith(destination))
        return false;
    const int bitsPerPixel = destination.format().bitsPerPixel;
    const ColumnsRead read = ColumnsReadBy(columns);
    const size_t readBytes = static_cast<size_t>(bitsPerPixel / 8) * static_cast<size_t>(read.count());
    const bool andRuns = gather == Gather::And;
    switch (bitsPerPixel) {
    case 8: CombineRowsBy<1>(andRuns, destination, from, columns, rows, read.first, readBytes); return true;
    case 16: CombineRowsBy<2>(andRuns, destination, from, columns, rows, read.first, readBytes); return true;
    case 24: CombineRowsBy<3>(andRuns, destination, from, columns, rows, read.first, readBytes); return true;
    case 32: CombineRowsBy<4>(andRuns, destination, from, columns, rows, read.first, readBytes); return true;
    default: return false;
    }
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
    const int readCount = read.count();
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
    if (StretchByCombining(destination, *from, columns, rows, gather, operation)) return;
    StretchThroughValues(destination, *from, columns, rows, gather, operation, colours);
}

}  // namespace zova::raster
