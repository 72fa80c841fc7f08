// An image's LZW data as the decoders read it: the contents of its data
// sub-blocks one after the other.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "zova_byte_cursor.h"

namespace zova::gif {

// Joins the contents of the sub-blocks at the cursor into `joined`, followed
// by kLzwInputSlack zero bytes, and returns the contents (without them).
// Named decision, ResumeAfterImageData: the cursor always ends after the
// terminator, however decoding ends later (an end code before the last
// sub-block, a damaged table), so no image data is ever read as blocks.
// Where a sub-block runs past the end of the bytes, the ones before it are
// the data and the cursor moves to the end. Throws std::bad_alloc when
// `joined` cannot grow.
std::span<const uint8_t> JoinImageData(ByteCursor& cursor, std::vector<uint8_t>& joined);

}  // namespace zova::gif
