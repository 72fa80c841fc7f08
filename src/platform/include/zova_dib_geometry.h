// The geometry of device-independent bitmaps: every row padded to a multiple
// of four bytes, sizes as the bitmap functions describe them (32-bit). The
// products that make a buffer size are checked here, before anything is
// allocated, so that no caller computes a stride or a size of its own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>

namespace zova {

// The largest pixel block the bitmap functions can describe: image sizes are
// unsigned 32-bit values.
constexpr uint64_t kMaxDibBytes = std::numeric_limits<uint32_t>::max();

// Bytes per row of width pixels of bitsPerPixel bits, rounded up to a multiple
// of alignment bytes (4 for DIBs, 2 for device bitmaps as they are reported).
// 0 for a negative width or an alignment that is not a power of two, and when
// the row itself would not fit in 64 bits.
constexpr uint64_t AlignedRowBytes(int64_t width, int bitsPerPixel, int alignment) {
    if (width < 0 || bitsPerPixel <= 0 || alignment <= 0 || (alignment & (alignment - 1)) != 0) return 0;
    const uint64_t alignBits = static_cast<uint64_t>(alignment) * 8;
    if (static_cast<uint64_t>(width) > (std::numeric_limits<uint64_t>::max() - alignBits) /
                                           static_cast<uint64_t>(bitsPerPixel))
        return 0;
    const uint64_t bits = static_cast<uint64_t>(width) * static_cast<uint64_t>(bitsPerPixel);
    return (bits + alignBits - 1) / alignBits * static_cast<uint64_t>(alignment);
}

// Bytes per row of a DIB: 4 x ((bitsPerPixel x width + 31) / 32).
constexpr uint64_t DibStride(int64_t width, int bitsPerPixel) { return AlignedRowBytes(width, bitsPerPixel, 4); }

// Pad bytes after width pixels of bytesPerPixel whole bytes: 0 to 3.
constexpr size_t DibRowPad(size_t width, size_t bytesPerPixel) {
    const size_t used = width * bytesPerPixel;
    return ((used + 3) & ~size_t{3}) - used;
}

// stride x rows when it is at most limit, otherwise 0 (so is a zero stride or
// row count): the caller needs no second overflow check.
constexpr uint64_t CheckedDibBytes(uint64_t stride, uint64_t rows, uint64_t limit = kMaxDibBytes) {
    if (stride == 0 || rows == 0 || stride > limit || rows > limit / stride) return 0;
    return stride * rows;
}

// The size of a DIB of width x height pixels of bitsPerPixel bits, or 0 when
// it is empty or exceeds limit.
constexpr uint64_t DibImageBytes(int64_t width, int64_t height, int bitsPerPixel, uint64_t limit = kMaxDibBytes) {
    if (height < 0) return 0;
    return CheckedDibBytes(DibStride(width, bitsPerPixel), static_cast<uint64_t>(height), limit);
}

}  // namespace zova
