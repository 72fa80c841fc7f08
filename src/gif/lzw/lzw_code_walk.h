// Where an image's LZW data ends its animation, found without its pixels.
//
// Whether the prefix-walking decoder (lzw_prefix_decoder.h) refuses an image
// depends only on the codes: a first code beyond the first free one, an
// unknown code whose previous string refers to itself or forward through the
// table, and where it stops (end code, end of data, the pixels that reach
// the screen all made). This walk reads the codes as that decoder does and
// keeps, per table entry, its prefix and the length of its string, so each
// code costs a few table reads and no pixel is written. Loading an animation
// walks every image this way to learn its frames, and composes only frame 0.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "gif/lzw/lzw_code_reader.h"
#include "gif/lzw/lzw_prefix_decoder.h"

namespace zova::gif {

// The walk's table, the caller's, reused from one image to the next.
struct LzwCodeWalkTable {
    // As the decoder's table holds them, stale entries past the next free
    // code included: an unknown code after one beyond the next free code
    // walks such an entry.
    uint16_t prefix[kLzwTableEntries];
    // The string length of each entry below the next free code; 0 for one
    // whose chain of prefixes refers to itself or forward.
    uint16_t length[kLzwTableEntries];
};

// Walks the joined image data (kLzwInputSlack readable bytes after it) with
// minimum code size 0 to 11 up to where DecodeLzwPrefixes would stop with a
// sink that needs `needed` pixels (PixelsReachingScreen), and returns what
// that decoder would.
PrefixWalkOutcome WalkLzwCodes(std::span<const uint8_t> data, int minimumCodeSize, size_t needed,
                               LzwCodeWalkTable& table) noexcept;

}  // namespace zova::gif
