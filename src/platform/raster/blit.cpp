#include "raster/transfer.h"

#include "raster/row_transfer.h"

#include <cstddef>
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

// A transfer's block once clipped to both surfaces: every pixel of it lies
// on the destination at (x, y) and on the source at (sourceX, sourceY), and
// it holds at least one.
struct Block {
    int x = 0, y = 0;
    int sourceX = 0, sourceY = 0;
    int width = 0, height = 0;
};

// Clips the block to the destination and, where there is one, to the
// source, moving the other side's origin along. False when nothing is left.
bool ClipBlock(const Surface& destination, const Surface* source, int64_t x, int64_t y, int64_t width,
               int64_t height, int64_t sourceX, int64_t sourceY, Block& block) {
    if (width <= 0 || height <= 0) return false;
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
    if (width <= 0 || height <= 0) return false;
    block = Block{static_cast<int>(x),       static_cast<int>(y),     static_cast<int>(sourceX),
                  static_cast<int>(sourceY), static_cast<int>(width), static_cast<int>(height)};
    return true;
}

// Within one surface, the rows are walked away from the side the block moves
// towards, so that no source row is overwritten before it is read: from the
// bottom when it moves down over itself.
bool BottomRowFirst(const Surface& destination, const Surface& source, const Block& block) {
    return &source == &destination && block.y > block.sourceY && Overlaps(block.x, block.sourceX, block.width);
}

// The distance in bytes from a row of the surface to the one below it.
ptrdiff_t RowPitch(const Surface& surface) {
    const ptrdiff_t stride = static_cast<ptrdiff_t>(surface.stride());
    return surface.bottomUp() ? -stride : stride;
}

// Runs a row kernel over the block's rows in the given order, stepping from
// row to row rather than addressing each anew. A row kernel has the form of
// RowTransfer's and DirectRowCopy's: (source row, first source pixel,
// destination row, first destination pixel, pixel count).
template <typename RowKernel>
void ForEachRow(Surface& destination, const Surface& source, const Block& block, bool bottomFirst,
                const RowKernel& kernel) {
    const int first = bottomFirst ? block.height - 1 : 0;
    const uint8_t* in = source.Row(block.sourceY + first);
    uint8_t* out = destination.Row(block.y + first);
    const ptrdiff_t inPitch = bottomFirst ? -RowPitch(source) : RowPitch(source);
    const ptrdiff_t outPitch = bottomFirst ? -RowPitch(destination) : RowPitch(destination);
    for (int row = 0;;) {
        kernel(in, block.sourceX, out, block.x, block.width);
        // No pointer is formed beyond the last row.
        if (++row == block.height) break;
        in += inPitch;
        out += outPitch;
    }
}

// Whole rows without padding, in the same order on both sides, same format:
// one block move, which the system copies faster than row by row (memmove,
// as the rows of one surface may overlap). False where it does not apply.
bool MoveWholeRows(Surface& destination, const Surface& source, const Block& block, size_t bytesPerPixel) {
    const size_t rowBytes = bytesPerPixel * static_cast<size_t>(block.width);
    if (rowBytes != destination.stride() || rowBytes != source.stride() ||
        destination.bottomUp() != source.bottomUp())
        return false;
    const int lowestDestinationRow = destination.bottomUp() ? block.y + block.height - 1 : block.y;
    const int lowestSourceRow = source.bottomUp() ? block.sourceY + block.height - 1 : block.sourceY;
    std::memmove(destination.Row(lowestDestinationRow), source.Row(lowestSourceRow),
                 rowBytes * static_cast<size_t>(block.height));
    return true;
}

// Same format, plain copy, 8 bits or more: the rows' bytes, moved whole (as
// one block where the rows have no padding). False where it does not apply.
bool CopyRowBytes(Surface& destination, const Surface& source, const Block& block, bool bottomFirst,
                  const RasterOperation& operation) {
    const int bitsPerPixel = destination.format().bitsPerPixel;
    if (!operation.masks.plainCopy || !(source.format() == destination.format()) || bitsPerPixel < 8) return false;
    const size_t bytesPerPixel = static_cast<size_t>(bitsPerPixel / 8);
    if (MoveWholeRows(destination, source, block, bytesPerPixel)) return true;
    ForEachRow(destination, source, block, bottomFirst,
               [bytesPerPixel](const uint8_t* in, int sourceX, uint8_t* out, int x, int count) {
                   std::memmove(out + bytesPerPixel * static_cast<size_t>(x),
                                in + bytesPerPixel * static_cast<size_t>(sourceX),
                                bytesPerPixel * static_cast<size_t>(count));
               });
    return true;
}

// A plain copy between two depths whose values mean the same, between two
// surfaces. False where it does not apply.
bool CopyRowsDirectly(Surface& destination, const Surface& source, const Block& block, bool bottomFirst,
                      const RasterOperation& operation, const PixelConverter& converter) {
    if (!operation.masks.plainCopy || !converter.identity() || &source == &destination) return false;
    const DirectRowCopy direct = DirectRowCopyFor(source.format().bitsPerPixel, destination.format().bitsPerPixel);
    if (!direct) return false;
    ForEachRow(destination, source, block, bottomFirst, direct);
    return true;
}

// A row kernel of row_transfer.h, between surfaces that share no memory.
// False where none applies.
bool TransferRowsByKernel(Surface& destination, const Surface& source, const Block& block, bool bottomFirst,
                          const RasterOperation& operation, const PixelConverter& converter) {
    if (source.SharesMemoryWith(destination)) return false;
    const RowTransfer transfer(source.format(), destination.format(), converter, operation.masks);
    if (!transfer) return false;
    ForEachRow(destination, source, block, bottomFirst, transfer);
    return true;
}

// Every format and operation: each row read as values, converted and written
// back. The whole source span is read before anything of it is written,
// which takes care of overlap along the row.
void TransferRowsAsValues(Surface& destination, const Surface& source, const Block& block, bool bottomFirst,
                          const RasterOperation& operation, const PixelConverter& converter) {
    std::vector<uint32_t> values(static_cast<size_t>(block.width));
    const PixelAccess& reader = source.access();
    const PixelAccess& writer = destination.access();
    ForEachRow(destination, source, block, bottomFirst,
               [&](const uint8_t* in, int sourceX, uint8_t* out, int x, int count) {
                   reader.readRow(in, sourceX, count, values.data());
                   converter.Convert(values.data(), values.data(), count);
                   writer.writeRow(out, x, count, values.data(), operation.masks);
               });
}

// The one choice of how the rows travel, fastest first; each way gives what
// the last gives, pixel for pixel, where it applies.
void TransferRows(Surface& destination, const Surface& source, const Block& block, const RasterOperation& operation,
                  const TransferColours& colours) {
    const bool bottomFirst = BottomRowFirst(destination, source, block);
    if (CopyRowBytes(destination, source, block, bottomFirst, operation)) return;
    const PixelConverter converter(source.format(), destination.format(), colours);
    if (CopyRowsDirectly(destination, source, block, bottomFirst, operation, converter)) return;
    if (TransferRowsByKernel(destination, source, block, bottomFirst, operation, converter)) return;
    TransferRowsAsValues(destination, source, block, bottomFirst, operation, converter);
}

// Combines one value into every pixel of the (clipped) block.
void FillRows(Surface& destination, const Block& block, uint32_t value, const RopMasks& rop) {
    const std::vector<uint32_t> values(static_cast<size_t>(block.width), value);
    const PixelAccess& writer = destination.access();
    const int bitsPerPixel = destination.format().bitsPerPixel;
    if (rop.plainCopy && bitsPerPixel >= 8) {
        // Every row of a plain fill holds the same bytes: the first is
        // written, the others copied from it.
        uint8_t* first = destination.Row(block.y);
        writer.writeRow(first, block.x, block.width, values.data(), rop);
        const size_t offset = static_cast<size_t>(block.x) * static_cast<size_t>(bitsPerPixel / 8);
        const size_t bytes = static_cast<size_t>(block.width) * static_cast<size_t>(bitsPerPixel / 8);
        for (int row = block.y + 1; row < block.y + block.height; ++row)
            std::memcpy(destination.Row(row) + offset, first + offset, bytes);
        return;
    }
    for (int row = block.y; row < block.y + block.height; ++row)
        writer.writeRow(destination.Row(row), block.x, block.width, values.data(), rop);
}

}  // namespace

void CopyBlock(Surface& destination, int64_t x, int64_t y, int64_t width, int64_t height, const Surface* source,
               int64_t sourceX, int64_t sourceY, const RasterOperation& operation, const TransferColours& colours) {
    Block block;
    if (!ClipBlock(destination, source, x, y, width, height, sourceX, sourceY, block)) return;
    if (source) TransferRows(destination, *source, block, operation, colours);
    else FillRows(destination, block, 0, operation.masks);
}

void FillBlock(Surface& destination, int64_t x, int64_t y, int64_t width, int64_t height, uint32_t value,
               const RopMasks& rop) {
    Block block;
    if (ClipBlock(destination, nullptr, x, y, width, height, 0, 0, block)) FillRows(destination, block, value, rop);
}

}  // namespace zova::raster
