#include "raster/transfer.h"

#include "raster/row_transfer.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace zova::raster {
namespace {

// Moves the origin of a span forward until it is inside [0, limit), shortening
// it by as much, and shifts a second origin along.
void ClipStart(int64_t& origin, int64_t& other, int64_t& extent) {
    if (origin < 0) {
        extent += origin;
        other -= origin;
        origin = 0;
    }
}

void ClipEnd(int64_t origin, int64_t& extent, int64_t limit) {
    if (origin + extent > limit) extent = limit - origin;
}

bool Overlaps(int64_t a, int64_t b, int64_t extent) { return a < b + extent && b < a + extent; }

}  // namespace

void CopyBlock(Surface& destination, int64_t x, int64_t y, int64_t width, int64_t height, const Surface* source,
               int64_t sourceX, int64_t sourceY, const RasterOperation& operation, const TransferColours& colours) {
    if (width <= 0 || height <= 0) return;
    ClipStart(x, sourceX, width);
    ClipStart(y, sourceY, height);
    ClipEnd(x, width, destination.width());
    ClipEnd(y, height, destination.height());
    if (source) {
        ClipStart(sourceX, x, width);
        ClipStart(sourceY, y, height);
        ClipEnd(sourceX, width, source->width());
        ClipEnd(sourceY, height, source->height());
    }
    if (width <= 0 || height <= 0) return;

    const int w = static_cast<int>(width), h = static_cast<int>(height);
    const int dx = static_cast<int>(x), dy = static_cast<int>(y);
    const int sx = static_cast<int>(sourceX), sy = static_cast<int>(sourceY);

    if (!source) {
        FillBlock(destination, x, y, width, height, 0, operation.masks);
        return;
    }

    // Within one surface, walk the rows away from the side the block moves
    // towards, so that no source row is overwritten before it is read.
    const bool sameSurface = source == &destination;
    const bool bottomFirst = sameSurface && dy > sy && Overlaps(dx, sx, w);

    const SurfaceFormat& sourceFormat = source->format();
    const int bitsPerPixel = destination.format().bitsPerPixel;
    if (operation.masks.plainCopy && sourceFormat == destination.format() && bitsPerPixel >= 8) {
        // Same format at 1:1: plain row copies (memmove, as rows of one surface may overlap).
        const size_t bytesPerPixel = static_cast<size_t>(bitsPerPixel / 8);
        const size_t rowBytes = bytesPerPixel * static_cast<size_t>(w);
        if (rowBytes == destination.stride() && rowBytes == source->stride() &&
            destination.bottomUp() == source->bottomUp()) {
            // Whole rows without padding, in the same order on both sides:
            // one block, which the system copies faster than row by row.
            const int lowestDestinationRow = destination.bottomUp() ? dy + h - 1 : dy;
            const int lowestSourceRow = source->bottomUp() ? sy + h - 1 : sy;
            std::memmove(destination.Row(lowestDestinationRow), source->Row(lowestSourceRow),
                         rowBytes * static_cast<size_t>(h));
            return;
        }
        for (int i = 0; i < h; ++i) {
            const int row = bottomFirst ? h - 1 - i : i;
            std::memmove(destination.Row(dy + row) + bytesPerPixel * static_cast<size_t>(dx),
                         source->Row(sy + row) + bytesPerPixel * static_cast<size_t>(sx),
                         bytesPerPixel * static_cast<size_t>(w));
        }
        return;
    }

    const PixelConverter converter(sourceFormat, destination.format(), colours);
    const DirectRowCopy direct = operation.masks.plainCopy && converter.identity() && !sameSurface
                                     ? DirectRowCopyFor(sourceFormat.bitsPerPixel, bitsPerPixel)
                                     : nullptr;
    if (direct) {
        for (int row = 0; row < h; ++row) direct(source->Row(sy + row), sx, destination.Row(dy + row), dx, w);
        return;
    }
    if (!source->SharesMemoryWith(destination)) {
        const RowTransfer transfer(sourceFormat, destination.format(), converter, operation.masks);
        if (transfer) {
            for (int row = 0; row < h; ++row) transfer(source->Row(sy + row), sx, destination.Row(dy + row), dx, w);
            return;
        }
    }
    std::vector<uint32_t> values(static_cast<size_t>(w));
    const PixelAccess& in = source->access();
    const PixelAccess& out = destination.access();
    for (int i = 0; i < h; ++i) {
        const int row = bottomFirst ? h - 1 - i : i;
        // The whole source span is read before anything is written, which
        // takes care of overlap along the row.
        in.readRow(source->Row(sy + row), sx, w, values.data());
        converter.Convert(values.data(), values.data(), w);
        out.writeRow(destination.Row(dy + row), dx, w, values.data(), operation.masks);
    }
}

void FillBlock(Surface& destination, int64_t x, int64_t y, int64_t width, int64_t height, uint32_t value,
               const RopMasks& rop) {
    int64_t unusedX = 0, unusedY = 0;
    ClipStart(x, unusedX, width);
    ClipStart(y, unusedY, height);
    ClipEnd(x, width, destination.width());
    ClipEnd(y, height, destination.height());
    if (width <= 0 || height <= 0) return;
    const int w = static_cast<int>(width);
    const std::vector<uint32_t> values(static_cast<size_t>(w), value);
    const int bitsPerPixel = destination.format().bitsPerPixel;
    if (rop.plainCopy && bitsPerPixel >= 8) {
        // Every row of a plain fill holds the same bytes: the first is
        // written, the others copied from it.
        const int top = static_cast<int>(y);
        uint8_t* first = destination.Row(top);
        destination.access().writeRow(first, static_cast<int>(x), w, values.data(), rop);
        const size_t offset = static_cast<size_t>(x) * static_cast<size_t>(bitsPerPixel / 8);
        const size_t bytes = static_cast<size_t>(w) * static_cast<size_t>(bitsPerPixel / 8);
        for (int row = top + 1; row < top + static_cast<int>(height); ++row)
            std::memcpy(destination.Row(row) + offset, first + offset, bytes);
        return;
    }
    for (int64_t row = y; row < y + height; ++row)
        destination.access().writeRow(destination.Row(static_cast<int>(row)), static_cast<int>(x), w, values.data(), rop);
}

}  // namespace zova::raster
