// The order in which the rows of a GIF image arrive in its data.
//
// An interlaced image sends its rows in four passes: every 8th row from 0,
// every 8th from 4, every 4th from 2, every 2nd from 1. A pass whose first
// row lies beyond the image is skipped, so every row of an image of any
// height arrives exactly once. Every decoder of the library places rows by
// this one order.
#pragma once

#include <cstddef>
#include <cstdint>

namespace zova::gif {

inline constexpr int kInterlacePasses = 4;
inline constexpr int32_t kPassStart[kInterlacePasses] = {0, 4, 2, 1};
inline constexpr int32_t kPassStep[kInterlacePasses] = {8, 8, 4, 2};

// The row that arrives after row y (pass 0 to 3 holds where an interlaced
// image is); height or more once the last row has arrived.
constexpr int32_t NextRowInOrder(int32_t y, int32_t height, bool interlaced, int& pass) {
    if (!interlaced) return y + 1;
    y += kPassStep[pass];
    while (y >= height && pass < kInterlacePasses - 1) {
        ++pass;
        y = kPassStart[pass];
    }
    return y;
}

// Calls visit(row, order) for every row of the image, order counting the
// rows as they arrive from 0.
template <typename Visit>
void ForEachRowInOrder(int32_t height, bool interlaced, Visit&& visit) {
    int pass = 0;
    size_t order = 0;
    for (int32_t y = 0; y < height; y = NextRowInOrder(y, height, interlaced, pass), ++order) visit(y, order);
}

}  // namespace zova::gif
