// Row sizes of device-independent bitmaps: every row is padded to a multiple
// of four bytes. Sizes are size_t; the products that make a buffer size are
// checked before anything is allocated.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>

namespace zova {

// Pad bytes after `width` pixels of `bytesPerPixel` bytes: 0 to 3.
constexpr size_t RowPad(size_t width, size_t bytesPerPixel) {
    const size_t used = width * bytesPerPixel;
    return ((used + 3) & ~size_t{3}) - used;
}

constexpr size_t RowStride(size_t width, size_t bytesPerPixel) {
    return width * bytesPerPixel + RowPad(width, bytesPerPixel);
}

// The largest pixel buffer the bitmap functions can describe: their image
// sizes are 32-bit.
constexpr size_t kMaxPixelBufferBytes = std::numeric_limits<uint32_t>::max();

// stride x height, or 0 when either is 0 or the product exceeds kMaxPixelBufferBytes.
constexpr size_t PixelBufferBytes(size_t width, size_t bytesPerPixel, size_t height) {
    if (width == 0 || height == 0 || bytesPerPixel == 0) return 0;
    // Room for the pad as well, so that the stride itself cannot wrap.
    if (width > (kMaxPixelBufferBytes - 3) / bytesPerPixel) return 0;
    const size_t stride = RowStride(width, bytesPerPixel);
    if (stride > kMaxPixelBufferBytes / height) return 0;
    return stride * height;
}

}  // namespace zova
