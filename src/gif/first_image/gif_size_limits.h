// Size arithmetic for pictures that become 24-bit bitmaps, checked before
// anything is allocated.
#pragma once

#include <climits>
#include <cstddef>
#include <cstdint>

#include "limits/work_caps.h"
#include "zova_dib_geometry.h"

namespace zova::gif {

// The largest pixel block a bitmap can be made from: its byte counts are
// signed 32-bit values in the graphics interface.
constexpr uint64_t kMaxBitmapBytes = INT32_MAX;

// The largest picture the single-image route takes (8192 x 8192, or any other
// shape of as many pixels). The reader is lenient about sizes, but a header of
// a few bytes may declare 65535 x 65535, and everything after it (the raster,
// the padded copy, the device bitmap) is as large as the declared picture,
// not as the data behind it: without a bound a 30-byte file would cost
// gigabytes and seconds before it is refused or shown as one colour.
constexpr uint64_t kMaxPicturePixels = limits::kSingleGifImagePixels;

// The size of a width x height RGB raster (3 bytes per pixel, unpadded), in
// 64 bits. False when the picture has more than kMaxPicturePixels pixels or
// its padded 24-bit rows would exceed kMaxBitmapBytes, so that it could never
// become a bitmap.
inline bool RgbRasterBytes(int64_t width, int64_t height, size_t& bytes) {
    if (width < 0 || height < 0) return false;
    const uint64_t pixels = static_cast<uint64_t>(width) * static_cast<uint64_t>(height);
    if (pixels > kMaxPicturePixels) return false;
    // An empty picture has no rows to pad.
    if (pixels != 0 && CheckedDibBytes(DibStride(width, 24), static_cast<uint64_t>(height), kMaxBitmapBytes) == 0)
        return false;
    bytes = static_cast<size_t>(pixels * 3);
    return true;
}

}  // namespace zova::gif
