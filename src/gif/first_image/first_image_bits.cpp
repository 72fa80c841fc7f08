#include "gif/first_image/first_image_bits.h"

#include <cstring>

namespace zova::gif {
namespace {

constexpr int kNoMoreData = -1;

}  // namespace

void CodeBitReader::Reset() {
    bitPos = 0;
    bitEnd = 0;
    bitDataEnded = false;
}

int CodeBitReader::TakeCodeBits(const ByteSource& file, SubBlockReader& subBlocks, int n) {
    if (bitPos + n >= bitEnd) {
        if (bitDataEnded) return bitPos >= bitEnd ? 0 : kNoMoreData;
        // Named decision, RefillUntilTheCodeIsWhole: sub-blocks may be as short
        // as one byte, fewer bits than a 9- to 12-bit code needs, so sub-blocks
        // are read until the code's bits are all there (or the data ends).
        // With one sub-block per code the shortfall would carry into every
        // later code and walk the read position off the end of the buffer.
        // The unread bits are fewer than a code (at most 12), so they always
        // lie in the last two valid bytes, which the carry keeps.
        do {
            if (bitBytesValid >= kCarriedBytes) {
                bitBytes[0] = bitBytes[bitBytesValid - 2];
                bitBytes[1] = bitBytes[bitBytesValid - 1];
            }
            const int length = subBlocks.ReadSubBlock(file, bitBytes + kCarriedBytes);
            if (length < 0) {
                // Named decision, ShortFileEndsData: the file ended inside the image
                // data; no more bits are delivered.
                bitDataEnded = true;
                return kNoMoreData;
            }
            if (length == 0) bitDataEnded = true;
            bitPos = bitPos - bitEnd + 16;
            bitBytesValid = length + kCarriedBytes;
            bitEnd = bitBytesValid * 8;
            // Bits a code takes beyond the valid bytes read as 0, not as what an
            // earlier sub-block left there.
            std::memset(bitBytes + bitBytesValid, 0, 3);
        } while (bitPos + n > bitEnd && !bitDataEnded);
    }
    // At most 12 bits from a bit offset of at most 7: three bytes hold them.
    const int first = bitPos >> 3;
    const uint32_t window = bitBytes[first] | (bitBytes[first + 1] << 8) | (bitBytes[first + 2] << 16);
    const int result = static_cast<int>((window >> (bitPos & 7)) & ((1u << n) - 1));
    bitPos += n;
    return result;
}

}  // namespace zova::gif
