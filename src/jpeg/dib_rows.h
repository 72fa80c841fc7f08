// The JPEG bridge's row sizes: 24-, 16- and 32-bit DIB rows counted in whole
// bytes per pixel, as the codec's record describes them. The arithmetic and
// its overflow checks are the DIB geometry's (zova_dib_geometry.h).
#pragma once

#include <cstddef>

#include "zova_dib_geometry.h"

namespace zova {

// Pad bytes after `width` pixels of `bytesPerPixel` bytes: 0 to 3.
constexpr size_t RowPad(size_t width, size_t bytesPerPixel) { return DibRowPad(width, bytesPerPixel); }

constexpr size_t RowStride(size_t width, size_t bytesPerPixel) {
    return static_cast<size_t>(DibStride(static_cast<int64_t>(width), static_cast<int>(8 * bytesPerPixel)));
}

// stride x height, or 0 when either is 0 or the product exceeds what the
// bitmap functions can describe (kMaxDibBytes).
constexpr size_t PixelBufferBytes(size_t width, size_t bytesPerPixel, size_t height) {
    return static_cast<size_t>(
        DibImageBytes(static_cast<int64_t>(width), static_cast<int64_t>(height), static_cast<int>(8 * bytesPerPixel)));
}

}  // namespace zova
