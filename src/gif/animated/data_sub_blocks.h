// Data sub-blocks, as extensions and image data carry them:
//   offset size field
//   0      1    size n, 1 to 255 (0: the block terminator, which ends the run)
//   1      n    content
// repeated up to and including the terminator.
#pragma once

#include <cstdint>
#include <span>

#include "zova_byte_cursor.h"

namespace zova::gif {

// Hands the content of every sub-block to visit, in order, and leaves the
// cursor after the terminator. False when a sub-block (or the terminator)
// runs past the end of the bytes: the cursor then stays after the last size
// byte read.
template <typename Visit>
bool ForEachSubBlock(ByteCursor& cursor, Visit&& visit) {
    for (;;) {
        uint8_t size = 0;
        if (!cursor.ReadU8(size)) return false;
        if (size == 0) return true;
        std::span<const uint8_t> content;
        if (!cursor.Take(size, content)) return false;
        visit(content);
    }
}

inline bool SkipSubBlocks(ByteCursor& cursor) {
    return ForEachSubBlock(cursor, [](std::span<const uint8_t>) {});
}

}  // namespace zova::gif
