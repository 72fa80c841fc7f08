// Where one image's pixels go: its own size from the image descriptor, and
// the part of it that lies on the logical screen, the only part stored.
#pragma once

#include <cstddef>
#include <cstdint>

#include "gif/lzw/interlace_order.h"

namespace zova::gif {

struct ImageArea {
    int32_t width = 0;   // from the image descriptor
    int32_t height = 0;
    // Named decision, StoreOnScreenPart: the columns and rows from the image's
    // top left corner that lie on the screen; 0 x 0 when none does.
    int32_t storedWidth = 0;
    int32_t storedHeight = 0;
    bool interlaced = false;
};

// Pixels in data order up to and including the last one stored. Named
// decision, StopOnceOffScreen: once they are decoded, nothing more of the
// image can reach the screen, and the rest of its codes are not decoded (the
// walk goes on after the image data all the same).
inline size_t PixelsReachingScreen(const ImageArea& area) {
    if (area.storedWidth == 0) return 0;
    const size_t width = static_cast<size_t>(area.width);
    size_t lastRow = static_cast<size_t>(area.storedHeight) - 1;
    if (area.interlaced) {
        // The stored row that arrives last.
        ForEachRowInOrder(area.height, true, [&](int32_t y, size_t order) {
            if (y < area.storedHeight) lastRow = order;
        });
    }
    return lastRow * width + static_cast<size_t>(area.storedWidth);
}

}  // namespace zova::gif
