// 24-bit rows decoded inside the memory of a 32-bit DIB section, then widened
// there into the section's own rows, so that a load takes one block of the
// picture's size instead of two.
//
//   section: height rows of 4 x width bytes, top row first, no pad
//   the 24-bit rows (RowStride(width, 3) each) fill the last bytes of it;
//   widening walks them top row first into the section's rows.
//
// A 32-bit row is never shorter than a 24-bit row with its pad, so the 32-bit
// row being written never reaches the 24-bit rows still to be read: row r
// ends at 4 x width x (r + 1), the 24-bit row r + 1 begins no lower.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace zova {

// Where the 24-bit rows begin within a section of `width` x `height` 32-bit
// pixels: the offset that makes them end where the section ends.
size_t OffsetOfRowsWithinSection(size_t width, size_t height);

// Widens the 24-bit rows at OffsetOfRowsWithinSection to blue, green, red and
// a zero byte per pixel, over the whole section. `section` must hold exactly
// 4 x width x height bytes; false (nothing widened) when it does not, or when
// there is no memory for one row.
bool WidenRowsWithinSection(std::span<uint8_t> section, size_t width, size_t height);

}  // namespace zova
