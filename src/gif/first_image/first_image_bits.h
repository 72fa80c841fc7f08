// The single-image reader's bit reader: codes least significant bit first,
// from one sub-block at a time kept behind the last two bytes of the one
// before, so that a code that straddles two sub-blocks keeps its bits.
//   bitBytes: [0, 1] carried bytes | [2 ..] the latest sub-block (<= 255)
#pragma once

#include <cstdint>

#include "gif/first_image/first_image_source.h"
#include "gif/first_image/first_image_sub_blocks.h"

namespace zova::gif {

class CodeBitReader {
public:
    // A fresh start for an image's data: position, end and ended flag; the
    // buffer and its valid count keep their contents.
    void Reset();
    // The next n bits (n at most 12) as an unsigned value; 0 once the data
    // has ended, -1 when it ended inside this code or the file ended.
    int TakeCodeBits(const ByteSource& file, SubBlockReader& subBlocks, int n);
    // The empty sub-block has been met and every bit before it delivered:
    // every later request gives 0.
    bool Exhausted() const { return bitDataEnded && bitPos >= bitEnd; }

private:
    static constexpr int kCarriedBytes = 2;
    // The carried bytes, one sub-block, and three bytes a code may read past it.
    static constexpr int kBitBytes = 280;

    uint8_t bitBytes[kBitBytes] = {};
    int32_t bitBytesValid = 0;  // 2 + the latest sub-block's length
    int32_t bitEnd = 0;         // bitBytesValid x 8
    int32_t bitPos = 0;         // the next bit to deliver, from bit 0 of byte 0
    bool bitDataEnded = false;  // the empty sub-block ending the data was read
};

}  // namespace zova::gif
