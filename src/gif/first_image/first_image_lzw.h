// The single-image reader's LZW decoder: one colour index per request, the
// bytes of each decoded string pushed onto a stack and delivered last pushed
// first. Its table holds a prefix code and a suffix byte per entry.
#pragma once

#include <cstdint>

#include "gif/first_image/first_image_bits.h"
#include "gif/first_image/first_image_source.h"
#include "gif/first_image/first_image_sub_blocks.h"

namespace zova::gif {

// The end values of NextColourIndex.
constexpr int kDamagedOrNoMoreBits = -1;
constexpr int kEndOfInformation = -2;

class ColourIndexDecoder {
public:
    // Starts an image's code stream with its minimum code size (0 to 11):
    // tables, code width, stack, and the bit reader's position.
    void Start(int minimumCodeSize, CodeBitReader& bits);
    // The next colour index (0 or more, a raw code after a start or a clear),
    // or kDamagedOrNoMoreBits, or kEndOfInformation.
    int NextColourIndex(const ByteSource& file, SubBlockReader& subBlocks, CodeBitReader& bits);
    // The data has ended with no decoded byte waiting: from here on every
    // request would decode code 0 into index 0.
    bool Exhausted(const CodeBitReader& bits) const {
        return bits.Exhausted() && lzwStackTop == 0 && !lzwStartPending;
    }

private:
    static constexpr int kTableEntries = 4096;
    static constexpr int kStackBytes = 8192;

    void ResetCodeTable();
    bool Push(uint8_t byte);

    int32_t lzwMinCodeSize = 0;
    int32_t lzwCodeWidth = 0;
    int32_t lzwClear = 0;
    int32_t lzwEnd = 0;
    int32_t lzwNext = 0;         // next free table entry
    int32_t lzwWidthLimit = 0;   // lzwNext that widens the codes
    bool lzwStartPending = false;
    int32_t lzwFirst = 0;        // first byte of the latest string; the raw code after a start or clear
    int32_t lzwPrevious = 0;
    uint8_t lzwStack[kStackBytes] = {};
    int32_t lzwStackTop = 0;
    uint16_t lzwPrefix[kTableEntries] = {};
    uint8_t lzwSuffix[kTableEntries] = {};
};

}  // namespace zova::gif
