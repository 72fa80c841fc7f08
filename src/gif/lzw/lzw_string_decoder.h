// The fast LZW decoder of the animated GIF decoder: every code's string is
// copied forward from where it first appeared in the output, instead of being
// walked along its prefix chain pixel by pixel.
//
// A table entry made after code c is c's string plus the first pixel of the
// next string, and those pixels lie one after the other in the output: the
// entry is the output from where c's string began, one pixel longer. So each
// entry is kept as an output position and a length, and a code costs one
// block copy. The first 8 pixels of every string are also kept in the entry
// itself, built from the previous string's: most strings are that short, and
// are then stored without reading back output that was only just written.
//
// It decodes the plain, well-formed case only and says so when it meets
// anything else (a code beyond the next free one, a first code that is no
// pixel, minimum code sizes outside 2..8); the caller then decodes the image
// with the prefix-walking decoder, which defines what such streams give.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "gif/lzw/lzw_code_reader.h"

namespace zova::gif {

// Output bytes the decoder may write past `needed`: one whole string (at most
// 4096 pixels) plus the tail of its last 8-byte copy.
constexpr size_t kLzwOutputSlack = 4096 + 16;

enum class LzwOutcome {
    kDecoded,  // decoding ended: end code, data exhausted, or `needed` pixels made
    kUnusual,  // a stream the prefix-walking decoder must decode
};

struct LzwStringEntry {
    uint64_t head;    // the string's first 8 pixels (fewer in a shorter one), first in the low byte
    uint32_t start;   // output position of the string's first pixel
    uint16_t length;  // pixels in the string; 0 for the clear and end codes
    uint16_t unused;
};

struct LzwStringTable {
    LzwStringEntry entries[4096];
    // The minimum code size whose roots, clear and end codes the table holds; 0 for none.
    int rootsFor = 0;
};

// Decodes the image data `data` (its sub-blocks' contents joined, as
// JoinImageData leaves them: the bytes up to kLzwInputSlack past its end
// readable) with minimum code size
// `minimumCodeSize` into out[0 ..), stopping once `needed` pixels are made.
// out must hold needed + kLzwOutputSlack bytes. `produced` receives the
// pixels made (at most `needed`); with kUnusual the output is meaningless.
LzwOutcome DecodeLzwStrings(std::span<const uint8_t> data, int minimumCodeSize, uint8_t* out, size_t needed,
                            size_t& produced, LzwStringTable& table) noexcept;

}  // namespace zova::gif
