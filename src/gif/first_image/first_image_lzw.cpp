/*
 * Turns LZW codes into colour indices, one per call, with the table, the stack and the latest code
 * kept between calls. Start must run before each image's first request. NextColourIndex hands out
 * stacked bytes before it reads more bits; otherwise it takes a code, walks its prefix chain onto
 * the stack, adds an entry while the table has room, and pops the string's first index.
 */
#include "gif/first_image/first_image_lzw.h"

#include <cstring>

namespace zova::gif {

void ColourIndexDecoder::ResetCodeTable() {
    // Unfilled entries lead to code 0, which ends a prefix walk. lzwClear must be set before this
    // runs.
    std::memset(lzwPrefix, 0, sizeof(lzwPrefix));
    for (int i = 0; i < kTableEntries; ++i) lzwSuffix[i] = i < lzwClear ? static_cast<uint8_t>(i) : 0;
}

void ColourIndexDecoder::Start(int minimumCodeSize, CodeBitReader& bits) {
    lzwMinCodeSize = minimumCodeSize;
    lzwCodeWidth = minimumCodeSize + 1;
    lzwClear = 1 << minimumCodeSize;
    lzwEnd = lzwClear + 1;
    lzwNext = lzwClear + 2;
    lzwWidthLimit = 2 * lzwClear;
    bits.Reset();
    lzwStartPending = true;
    ResetCodeTable();
    lzwStackTop = 0;
}

bool ColourIndexDecoder::Push(uint8_t byte) {
    if (lzwStackTop >= kStackBytes) return false;
    lzwStack[lzwStackTop++] = byte;
    return true;
}

int ColourIndexDecoder::NextColourIndex(const ByteSource& file, SubBlockReader& subBlocks, CodeBitReader& bits) {
    if (lzwStartPending) {
        lzwStartPending = false;
        int code;
        do {
            // Once the data ends the reader gives 0 or -1, neither of which equals lzwClear, so
            // the loop stops.
            code = bits.TakeCodeBits(file, subBlocks, lzwCodeWidth);
        } while (code == lzwClear);
        lzwFirst = code;
        lzwPrevious = code;
        return code;
    }
    if (lzwStackTop > 0) return lzwStack[--lzwStackTop];

    int code = bits.TakeCodeBits(file, subBlocks, lzwCodeWidth);
    if (code < 0) return code;
    if (code == lzwClear) {
        ResetCodeTable();
        lzwCodeWidth = lzwMinCodeSize + 1;
        lzwWidthLimit = 2 * lzwClear;
        lzwNext = lzwClear + 2;
        lzwStackTop = 0;
        code = bits.TakeCodeBits(file, subBlocks, lzwCodeWidth);
        lzwFirst = code;
        lzwPrevious = code;
        return code;
    }
    if (code == lzwEnd) {
        // The rest of the image's sub-blocks, unless the empty one was read already.
        if (!subBlocks.lastBlockEmpty()) subBlocks.SkipSubBlocks(file);
        return kEndOfInformation;
    }

    const int incoming = code;
    if (code >= lzwNext) {
        if (lzwPrevious < 0) return kDamagedOrNoMoreBits;
        // A code not yet in the table stands for the previous string plus its own first byte,
        // pushed first because it comes out last. With lzwClear 4, codes 1 and 6 after a start
        // give 1, 1, 1.
        Push(static_cast<uint8_t>(lzwFirst));
        code = lzwPrevious;
    }
    while (code >= lzwClear) {
        // Named decision, BoundedStack: a chain of prefixes longer than any
        // string the table can hold loops through damaged entries; it counts
        // as a damaged table.
        if (!Push(lzwSuffix[code])) return kDamagedOrNoMoreBits;
        if (lzwPrefix[code] == code) return kDamagedOrNoMoreBits;
        code = lzwPrefix[code];
    }
    lzwFirst = lzwSuffix[code];
    if (!Push(static_cast<uint8_t>(lzwFirst))) return kDamagedOrNoMoreBits;

    if (lzwNext < kTableEntries) {
        lzwSuffix[lzwNext] = static_cast<uint8_t>(lzwFirst);
        lzwPrefix[lzwNext] = static_cast<uint16_t>(lzwPrevious);
        ++lzwNext;
        // With a minimum size of 2, filling entry 7 brings lzwNext to 8: codes widen from 3 to 4
        // bits and the limit becomes 16. At 12 bits the limit is 4096 and the width stays.
        if (lzwNext >= lzwWidthLimit && lzwWidthLimit < kTableEntries) {
            ++lzwCodeWidth;
            lzwWidthLimit *= 2;
        }
    }
    lzwPrevious = incoming;
    return lzwStack[--lzwStackTop];
}

}  // namespace zova::gif
