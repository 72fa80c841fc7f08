/*
 * Turns a top-down RGB raster into the bottom-up, padded BGR rows of a 24-bit DIB. The bytes go
 * from the GIF reader through RowsOf to RasterToDibRows, which swaps colours in place, copies into
 * a padded buffer and then reverses the rows there. Ownership of the raster moves along with it,
 * and a null raster passes through as a null result.
 */
#include "gif/rgb_raster.h"

#include <cstring>

#include "gif/first_image/gif_size_limits.h"
#include "zova_dib_geometry.h"

namespace zova {

int SwapRedBlue(uint8_t* raster, int32_t width, int32_t height) {
    if (!raster) return 0;
    // A negative dimension counts as zero; cast directly to size_t it would become a huge pixel
    // count.
    const size_t pixelCount = static_cast<size_t>(width > 0 ? width : 0) * static_cast<size_t>(height > 0 ? height : 0);
    for (size_t i = 0; i < pixelCount; ++i) {
        uint8_t* pixel = raster + 3 * i;
        const uint8_t red = pixel[0];
        pixel[0] = pixel[2];
        pixel[2] = red;
    }
    return 1;
}

HeapBytes PadRows(const uint8_t* raster, int32_t width, int32_t height, int32_t* stride) {
    size_t rasterBytes = 0;
    // Only the verdict on the dimensions matters here; the byte count is not used further.
    if (!raster || !gif::RgbRasterBytes(width, height, rasterBytes)) return nullptr;
    // A width of 5 gives 15 bytes of pixels and a stride of 16, so one padding byte ends each row.
    const size_t rowStride = static_cast<size_t>(DibStride(width, 24));
    const size_t total = rowStride * static_cast<size_t>(height);
    // Zero-filled, so the padding bytes have a value.
    HeapBytes padded(static_cast<uint8_t*>(std::calloc(total > 0 ? total : 1, 1)));
    if (!padded) return nullptr;
    const size_t rowBytes = 3 * static_cast<size_t>(width);
    for (int32_t r = 0; r < height; ++r) {
        std::memcpy(padded.get() + static_cast<size_t>(r) * rowStride, raster + static_cast<size_t>(r) * rowBytes,
                    rowBytes);
    }
    *stride = static_cast<int32_t>(rowStride);
    return padded;
}

int FlipRows(uint8_t* buffer, int32_t stride, int32_t height) {
    if (!buffer || stride < 0 || height < 0) return 0;
    const size_t rowBytes = static_cast<size_t>(stride);
    HeapBytes upper(static_cast<uint8_t*>(std::malloc(rowBytes > 0 ? rowBytes : 1)));
    HeapBytes lower(static_cast<uint8_t*>(std::malloc(rowBytes > 0 ? rowBytes : 1)));
    if (!upper || !lower) return 0;
    // With 5 rows, i runs from 0 to 2, and the last step exchanges the middle row with itself,
    // which leaves it unchanged.
    for (int32_t i = 0; i < (height + 1) / 2; ++i) {
        uint8_t* top = buffer + static_cast<size_t>(i) * rowBytes;
        uint8_t* bottom = buffer + static_cast<size_t>(height - 1 - i) * rowBytes;
        std::memcpy(upper.get(), top, rowBytes);
        std::memcpy(lower.get(), bottom, rowBytes);
        std::memcpy(top, lower.get(), rowBytes);
        std::memcpy(bottom, upper.get(), rowBytes);
    }
    return 1;
}

namespace {

// The reader's raster as rows; a buffer that cannot be had is memory.
HeapBytes RowsOf(HeapBytes raster, int32_t* width, int32_t* height, DWORD* failure) {
    // No raster means the reader failed, so the reason it stored in failure is kept.
    if (!raster) return nullptr;
    HeapBytes rows = RasterToDibRows(std::move(raster), width, height);
    if (!rows && failure) *failure = ERROR_NOT_ENOUGH_MEMORY;
    return rows;
}

}  // namespace

HeapBytes LoadGifPixels(std::span<const uint8_t> bytes, int32_t* width, int32_t* height, DWORD* failure) {
    // RowsOf reads the dimensions through the pointers in its body, after the reader has stored
    // them.
    return RowsOf(ReadFirstGifImage(bytes, width, height, failure), width, height, failure);
}

HeapBytes RasterToDibRows(HeapBytes raster, int32_t* width, int32_t* height) {
    // Red and blue exchanged in place, the rows padded into a new buffer,
    // then put bottom row first: each step a pass over whole rows.
    SwapRedBlue(raster.get(), *width, *height);
    int32_t stride = 0;
    HeapBytes padded = PadRows(raster.get(), *width, *height, &stride);
    // The padded copy no longer needs the raster, so it is freed before FlipRows allocates its row
    // buffers.
    raster.reset();
    if (padded) FlipRows(padded.get(), stride, *height);
    return padded;
}

}  // namespace zova
