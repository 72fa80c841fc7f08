/*
 * Decodes in a single loop: each pass cuts one code from the bit stream, writes its pixels at the
 * end of the output, then records a table entry. An entry is only a start and a length within out,
 * so strings are reproduced by copying output already written, and out must hold everything
 * decoded so far. The previous string's start and length carry over from pass to pass, because
 * each new entry is that string plus the pixel after it. A clear code resets the code size and the
 * next free code.
 */
#include "gif/lzw_string_decoder.h"

#include <cstring>

namespace zova::gif {
namespace {

constexpr unsigned kTableEntries = 4096;
constexpr unsigned kMaxCodeSize = 12;
constexpr int kSmallestMinimumCodeSize = 2;
constexpr int kLargestMinimumCodeSize = 8;

// Copies length (>= 1) bytes from source to destination in 8-byte pieces,
// writing up to 7 bytes beyond. destination - source >= length: an entry's
// string always lies wholly before the point where it is written again, so
// every byte read that counts was written before this copy began.
inline void CopyString(uint8_t* destination, const uint8_t* source, uint32_t length) {
    // A length of 11 takes two pieces, 16 bytes, so the last 5 are surplus for later writes to
    // replace.
    for (;;) {
        uint64_t piece;
        std::memcpy(&piece, source, sizeof(piece));
        std::memcpy(destination, &piece, sizeof(piece));
        if (length <= 8) return;
        length -= 8;
        source += 8;
        destination += 8;
    }
}

}  // namespace

LzwOutcome DecodeLzwStrings(std::span<const uint8_t> data, int minimumCodeSize, uint8_t* out, size_t needed,
                            size_t& produced, LzwStringTable& table) noexcept {
    produced = 0;
    // At most 8 also means that every root fits in one output byte.
    if (minimumCodeSize < kSmallestMinimumCodeSize || minimumCodeSize > kLargestMinimumCodeSize)
        return LzwOutcome::kUnusual;
    if (needed == 0) return LzwOutcome::kDecoded;

    const unsigned clearCode = 1u << minimumCodeSize;
    const unsigned endCode = clearCode + 1;
    const unsigned firstFree = clearCode + 2;
    const unsigned initialCodeSize = static_cast<unsigned>(minimumCodeSize) + 1;
    unsigned codeSize = initialCodeSize;
    unsigned codeMask = (1u << codeSize) - 1;
    unsigned nextCode = firstFree;
    unsigned nextCodeLimit = 1u << codeSize;

    const uint8_t* const bytes = data.data();
    // 64 bits, since size * 8 could overflow a 32-bit size_t.
    const uint64_t totalBits = static_cast<uint64_t>(data.size()) * 8;
    uint64_t bitPosition = 0;

    size_t written = 0;
    size_t previousStart = 0;
    uint32_t previousLength = 0;
    bool awaitingFirstCode = true;

    for (;;) {
        // A code that needs bits beyond the data ends the image.
        if (bitPosition + codeSize > totalBits) break;
        // Eight bytes are loaded though a code spans at most 7 + 12 bits, so up to 7 bytes after
        // the data must be readable. At bit 13 the load starts at byte 1 and shifts by 5.
        uint64_t window;
        std::memcpy(&window, bytes + (bitPosition >> 3), sizeof(window));
        const unsigned code = static_cast<unsigned>(window >> (bitPosition & 7)) & codeMask;
        bitPosition += codeSize;

        if (code < clearCode) {
            // A root: its one pixel. Not the first after a clear, it also
            // makes an entry below.
            out[written] = static_cast<uint8_t>(code);
            if (awaitingFirstCode) {
                awaitingFirstCode = false;
                previousStart = written;
                previousLength = 1;
                if (++written >= needed) break;
                continue;
            }
            // With minimum size 2, codes 1 then 3 leave pixels 1, 3 at 0 and 1, and entry 6
            // becomes start 0, length 2.
            if (nextCode < kTableEntries) {
                table.start[nextCode] = static_cast<uint32_t>(previousStart);
                table.length[nextCode] = static_cast<uint16_t>(previousLength + 1);
                // With minimum size 2, making entry 7 brings nextCode to 8, so the next code is
                // read with 4 bits and the limit becomes 16.
                if (++nextCode == nextCodeLimit && codeSize < kMaxCodeSize) {
                    ++codeSize;
                    codeMask = (1u << codeSize) - 1;
                    nextCodeLimit <<= 1;
                }
            }
            previousStart = written;
            previousLength = 1;
            if (++written >= needed) break;
            continue;
        }
        // Old entries stay in the table, but the test against nextCode keeps them unread until
        // they are overwritten.
        if (code == clearCode) {
            codeSize = initialCodeSize;
            codeMask = (1u << codeSize) - 1;
            nextCode = firstFree;
            nextCodeLimit = 1u << codeSize;
            awaitingFirstCode = true;
            continue;
        }
        if (code == endCode) break;
        if (awaitingFirstCode) return LzwOutcome::kUnusual;

        uint32_t length;
        // Roots, clear and end codes are handled above, so this index was filled since the last
        // clear.
        if (code < nextCode) {
            length = table.length[code];
            CopyString(out + written, out + table.start[code], length);
        } else if (code == nextCode) {
            // The string of the previous code and its own first pixel.
            length = previousLength + 1;
            // The copy may spill past previousLength, so the final pixel must be stored after it.
            CopyString(out + written, out + previousStart, previousLength);
            out[written + previousLength] = out[previousStart];
        } else {
            return LzwOutcome::kUnusual;
        }
        if (nextCode < kTableEntries) {
            table.start[nextCode] = static_cast<uint32_t>(previousStart);
            table.length[nextCode] = static_cast<uint16_t>(previousLength + 1);
            if (++nextCode == nextCodeLimit && codeSize < kMaxCodeSize) {
                ++codeSize;
                codeMask = (1u << codeSize) - 1;
                nextCodeLimit <<= 1;
            }
        }
        previousStart = written;
        previousLength = length;
        written += length;
        if (written >= needed) break;
    }
    // The last string is written whole: needed 10, written 8 and length 5 end at 13, reported as
    // 10.
    produced = written < needed ? written : needed;
    return LzwOutcome::kDecoded;
}

}  // namespace zova::gif
