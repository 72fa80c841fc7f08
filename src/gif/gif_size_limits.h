// Size arithmetic for pictures that become 24-bit bitmaps, checked before
// anything is allocated.
#pragma once

#include <climits>
#include <cstddef>
#include <cstdint>

namespace zova::gif {

// The largest pixel block a bitmap can be made from: its byte counts are
// signed 32-bit values in the graphics interface.
constexpr uint64_t kMaxBitmapBytes = INT32_MAX;

// Bytes per row of a 24-bit device-independent bitmap: 4 x ((24 x width + 31) / 32).
inline uint64_t Dib24Stride(uint64_t width) { return ((24 * width + 31) / 32) * 4; }

// The size of a width x height RGB raster (3 bytes per pixel, unpadded), in
// 64 bits. False when the picture's padded 24-bit rows would exceed
// kMaxBitmapBytes, so that it could never become a bitmap.
inline bool RgbRasterBytes(int64_t width, int64_t height, size_t& bytes) {
    if (width < 0 || height < 0) return false;
    const uint64_t padded = Dib24Stride(static_cast<uint64_t>(width)) * static_cast<uint64_t>(height);
    if (padded > kMaxBitmapBytes) return false;
    bytes = static_cast<size_t>(static_cast<uint64_t>(width) * static_cast<uint64_t>(height) * 3);
    return true;
}

}  // namespace zova::gif
