#include "jpeg/rows_within_section.h"

#include <cstring>
#include <memory>
#include <new>

#include "jpeg/dib_rows.h"

namespace zova {
namespace {

// Four pixels from three little-endian words at a time: blue, green, red
// of each in the low three bytes of its word, the top byte zero.
void WidenRow(const uint8_t* in, uint8_t* out, size_t width) {
    size_t x = 0;
    for (; x + 4 <= width; x += 4, in += 12, out += 16) {
        uint32_t a, b, c;
        std::memcpy(&a, in, 4);
        std::memcpy(&b, in + 4, 4);
        std::memcpy(&c, in + 8, 4);
        const uint32_t pixels[4] = {a & 0xFFFFFF, (a >> 24) | ((b & 0xFFFF) << 8), (b >> 16) | ((c & 0xFF) << 16),
                                    c >> 8};
        std::memcpy(out, pixels, sizeof(pixels));
    }
    for (; x < width; ++x, in += 3, out += 4) {
        out[0] = in[0];
        out[1] = in[1];
        out[2] = in[2];
        out[3] = 0;
    }
}

}  // namespace

size_t OffsetOfRowsWithinSection(size_t width, size_t height) {
    return (4 * width - RowStride(width, 3)) * height;
}

bool WidenRowsWithinSection(std::span<uint8_t> section, size_t width, size_t height) {
    const size_t sourceStride = RowStride(width, 3);
    const size_t stride = 4 * width;
    if (width == 0 || section.size() != stride * height) return false;
    const std::unique_ptr<uint8_t[]> row(new (std::nothrow) uint8_t[sourceStride]);
    if (!row) return false;
    const size_t first = OffsetOfRowsWithinSection(width, height);
    for (size_t y = 0; y < height; ++y) {
        const uint8_t* source = section.data() + first + sourceStride * y;
        // The 24-bit row y begins (4 x width - sourceStride) x (height - y)
        // bytes beyond its 32-bit row, and the widening writes one byte more
        // than it has read for every pixel: with at least `width` bytes
        // between them it never reaches a byte still to be read. The last
        // rows (every row of pictures a few pixels wide) lie closer and are
        // read whole first.
        if ((4 * width - sourceStride) * (height - y) < width) {
            std::memcpy(row.get(), source, sourceStride);
            source = row.get();
        }
        WidenRow(source, section.data() + stride * y, width);
    }
    return true;
}

}  // namespace zova
