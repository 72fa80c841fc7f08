// StretchBlt in HALFTONE mode (and CopyImage's scaling): each destination
// pixel interpolates linearly between the two source pixels around its
// position, first along the row, then down the column.
//
// Destination pixel k of a walk (see stretch_map.h for walks and extents) sits
// at source walk position k * (s / d), summed step by step in single
// precision: that sum, not the exact product, decides the interpolation
// weights, and with them the last bit of many pixels. Every weighted sum is
// rounded to the nearest integer, halves upwards, before the next stage uses
// it. A position's right-hand neighbour beyond the end of the source walk is
// the last pixel itself. This is the interpolation Wine's GDI makes for
// HALFTONE; Windows documents only that the destination approximates the
// average colour of the source.
//
// The single-precision sums assume float arithmetic without excess
// precision, as on every target this layer is built for (x86-64 SSE, ARM).
#include "raster/transfer.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "raster/extent.h"
#include "raster/stretch_source.h"
#include "zova_platform.h"

namespace zova::raster {
namespace {

struct Sample {
    int64_t near;   // source coordinate at or before the position, in walk order
    int64_t far;    // the next one in walk order (near itself at the end)
    float weight;   // share of far
};

struct SampleAxis {
    int destinationFirst = 0;
    std::vector<Sample> samples;  // in increasing destination coordinates
};

SampleAxis SampleAxisFor(int64_t origin, int64_t extent, int64_t destinationLimit, int64_t sourceOrigin,
                         int64_t sourceExtent, int64_t sourceLimit) {
    SampleAxis axis;
    if (extent < 0) {
        // A mirroring destination is walked forwards from its first pixel,
        // against a source walked the other way from its far end: the
        // positions, and so the weights, count from the destination's left
        // or top edge whichever side is mirrored.
        NormaliseExtent(origin, extent, NegativeExtent::ThroughOrigin);
        sourceOrigin += sourceExtent > 0 ? sourceExtent - 1 : sourceExtent + 1;
        sourceExtent = -sourceExtent;
    }
    // The destination is walked forwards from here on (extent > 0).
    const int64_t sourceStep = sourceExtent < 0 ? -1 : 1, sourceSize = sourceExtent < 0 ? -sourceExtent : sourceExtent;
    const int64_t begin = std::max<int64_t>(0, -origin);
    const int64_t end = std::min<int64_t>(extent, destinationLimit - origin);
    if (begin >= end) return axis;
    const float increment = static_cast<float>(static_cast<double>(sourceSize) / static_cast<double>(extent));
    float position = 0.0f;
    for (int64_t k = 0; k < end; ++k, position += increment) {
        if (k < begin) continue;
        const int64_t offset = static_cast<int64_t>(position);
        if (offset >= sourceSize) break;
        const int64_t nearPixel = sourceOrigin + sourceStep * offset;
        int64_t farPixel = sourceOrigin + sourceStep * std::min(offset + 1, sourceSize - 1);
        if (nearPixel < 0 || nearPixel >= sourceLimit) {
            if (axis.samples.empty()) continue;
            break;
        }
        if (farPixel < 0 || farPixel >= sourceLimit) farPixel = nearPixel;
        if (axis.samples.empty()) axis.destinationFirst = static_cast<int>(origin + k);
        axis.samples.push_back(Sample{nearPixel, farPixel, position - static_cast<float>(offset)});
    }
    return axis;
}

int Mix(int a, int b, float weight) {
    const float value = static_cast<float>(a) + static_cast<float>(b - a) * weight;
    return static_cast<int>(std::floor(value + 0.5f));
}

COLORREF MixColours(COLORREF a, COLORREF b, float weight) {
    return RGB(Mix(GetRValue(a), GetRValue(b), weight), Mix(GetGValue(a), GetGValue(b), weight),
               Mix(GetBValue(a), GetBValue(b), weight));
}

}  // namespace

void HalftoneBlock(Surface& destination, int64_t x, int64_t y, int64_t width, int64_t height, const Surface& source,
                   int64_t sourceX, int64_t sourceY, int64_t sourceWidth, int64_t sourceHeight,
                   const RasterOperation& operation, const TransferColours& colours) {
    if (width == 0 || height == 0 || sourceWidth == 0 || sourceHeight == 0) return;
    std::unique_ptr<Surface> snapshot;
    const Surface* from = SurfaceToReadFrom(source, destination, colours, snapshot);
    if (!from) return;
    const SampleAxis columns = SampleAxisFor(x, width, destination.width(), sourceX, sourceWidth, from->width());
    const SampleAxis rows = SampleAxisFor(y, height, destination.height(), sourceY, sourceHeight, from->height());
    if (columns.samples.empty() || rows.samples.empty()) return;

    ColumnsRead read{columns.samples.front().near, columns.samples.front().near + 1};
    for (const Sample& sample : columns.samples) {
        read.Take(sample.near, sample.near + 1);
        read.Take(sample.far, sample.far + 1);
    }
    const int64_t readFirst = read.first;
    const int readCount = read.count();
    const int count = static_cast<int>(columns.samples.size());
    const PixelConverter converter(from->format(), destination.format(), colours);
    std::vector<uint32_t> raw(static_cast<size_t>(readCount));
    std::vector<COLORREF> nearRow(static_cast<size_t>(count)), farRow(static_cast<size_t>(count));
    std::vector<COLORREF> mixed(static_cast<size_t>(count));
    std::vector<uint32_t> values(static_cast<size_t>(count));

    // One source row interpolated along the row, for every destination column.
    const auto interpolateRow = [&](int64_t sourceRow, std::vector<COLORREF>& out) {
        from->access().readRow(from->Row(static_cast<int>(sourceRow)), static_cast<int>(readFirst), readCount,
                               raw.data());
        for (int i = 0; i < count; ++i) {
            const Sample& sample = columns.samples[static_cast<size_t>(i)];
            const COLORREF a = converter.ColourOf(raw[static_cast<size_t>(sample.near - readFirst)]);
            const COLORREF b = converter.ColourOf(raw[static_cast<size_t>(sample.far - readFirst)]);
            out[static_cast<size_t>(i)] = MixColours(a, b, sample.weight);
        }
    };
    for (size_t r = 0; r < rows.samples.size(); ++r) {
        const Sample& rowSample = rows.samples[r];
        interpolateRow(rowSample.near, nearRow);
        if (rowSample.far != rowSample.near) interpolateRow(rowSample.far, farRow);
        else farRow = nearRow;
        for (int i = 0; i < count; ++i)
            mixed[static_cast<size_t>(i)] =
                MixColours(nearRow[static_cast<size_t>(i)], farRow[static_cast<size_t>(i)], rowSample.weight);
        destination.format().layout.PixelsOf(mixed.data(), mixed.size(), values.data());
        destination.access().writeRow(destination.Row(rows.destinationFirst + static_cast<int>(r)),
                                      columns.destinationFirst, count, values.data(), operation.masks);
    }
}

}  // namespace zova::raster
