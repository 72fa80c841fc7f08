#include "gif/first_image/first_image_fill.h"

#include <cstddef>
#include <cstring>

#include "gif/lzw/interlace_order.h"

namespace zova::gif {
namespace {

// Minimum code sizes above this would put the first free code past the table.
constexpr int kMaxMinimumCodeSize = 11;

// Gives colour to pixels x onwards of row y and to every pixel of the rows
// that follow it in the image's row order.
void FillRemainingPixels(uint8_t* raster, int32_t width, int32_t height, bool interlaced, int32_t x, int32_t y,
                         int pass, const uint8_t (&colour)[3]) {
    // The raster starts zeroed: black needs no writes.
    if (colour[0] == 0 && colour[1] == 0 && colour[2] == 0) return;
    const size_t rowBytes = static_cast<size_t>(width) * 3;
    const auto fill = [&](uint8_t* from, uint8_t* to) {
        for (; from < to; from += 3) {
            from[0] = colour[0];
            from[1] = colour[1];
            from[2] = colour[2];
        }
    };
    uint8_t* row = raster + static_cast<size_t>(y) * rowBytes;
    fill(row + static_cast<size_t>(x) * 3, row + rowBytes);
    // The first whole row is written once; the others are copies of it.
    const uint8_t* wholeRow = x == 0 ? row : nullptr;
    for (y = NextRowInOrder(y, height, interlaced, pass); y < height; y = NextRowInOrder(y, height, interlaced, pass)) {
        row = raster + static_cast<size_t>(y) * rowBytes;
        if (wholeRow) {
            std::memcpy(row, wholeRow, rowBytes);
        } else {
            fill(row, row + rowBytes);
            wholeRow = row;
        }
    }
}

}  // namespace

int FillRaster(const ByteSource& file, const ImageDataReaders& readers, int32_t width, int32_t height,
               bool interlaced, const ColourPlanes& planes, uint8_t* raster) {
    uint8_t minimumCodeSize = 0;
    if (!file.Read(&minimumCodeSize, 1)) return 0;
    // Refused: codes would not fit the 4096-entry tables.
    if (minimumCodeSize > kMaxMinimumCodeSize) return 0;
    ColourIndexDecoder& indices = readers.indices;
    indices.Start(minimumCodeSize, readers.bits);

    // An empty image has no first pixel to write.
    if (width > 0 && height > 0) {
        int32_t x = 0;
        int32_t y = 0;
        int pass = 0;
        for (;;) {
            // Once the data has ended with nothing left on the stack, every
            // further code is 0 and every further pixel takes entry 0: those
            // pixels are filled in whole rows instead of decoded one by one,
            // so a header that declares a huge image over no data costs one
            // pass of writes at most.
            if (indices.Exhausted(readers.bits)) {
                const uint8_t entryZero[3] = {planes.plane[0][0], planes.plane[1][0], planes.plane[2][0]};
                FillRemainingPixels(raster, width, height, interlaced, x, y, pass, entryZero);
                break;
            }
            const int v = indices.NextColourIndex(file, readers.subBlocks, readers.bits);
            if (v < 0) break;
            // Named decision, LowByteIndex: a raw code of 256 or more (after a
            // start or a clear in a damaged stream) selects by its low 8 bits,
            // as the animated decoder's pixels do.
            const unsigned index = static_cast<unsigned>(v) & 0xFF;
            uint8_t* pixel = raster + (static_cast<size_t>(y) * static_cast<size_t>(width) + x) * 3;
            pixel[0] = planes.plane[0][index];
            pixel[1] = planes.plane[1][index];
            pixel[2] = planes.plane[2][index];
            if (++x == width) {
                x = 0;
                y = NextRowInOrder(y, height, interlaced, pass);
            }
            if (y >= height) break;
        }
    }
    // In a well-formed image this reads the end code and the rest of the
    // image's sub-blocks.
    indices.NextColourIndex(file, readers.subBlocks, readers.bits);
    return 1;
}

}  // namespace zova::gif
