#include "gif/lzw/lzw_string_decoder.h"

#include <cstring>

#include "gif/lzw/lzw_code_reader.h"

namespace zova::gif {
namespace {

constexpr int kSmallestMinimumCodeSize = 2;
constexpr int kLargestMinimumCodeSize = 8;

// Copies length (>= 1) bytes from source to destination in 8-byte pieces,
// writing up to 7 bytes beyond. destination - source >= length: an entry's
// string always lies wholly before the point where it is written again, so
// every byte read that counts was written before this copy began.
inline void CopyString(uint8_t* destination, const uint8_t* source, uint32_t length) {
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

// Roots are strings of one pixel; the clear and end codes have none, so one
// test of the length tells them from every code that writes pixels. Entries
// are made from the first free code on, so these stay as they are for every
// image of the same minimum code size.
void PrepareRoots(LzwStringTable& table, int minimumCodeSize) {
    if (table.rootsFor == minimumCodeSize) return;
    const unsigned clearCode = 1u << minimumCodeSize;
    for (unsigned code = 0; code < clearCode; ++code) table.entries[code] = LzwStringEntry{code, 0, 1, 0};
    table.entries[clearCode] = LzwStringEntry{};
    table.entries[clearCode + 1] = LzwStringEntry{};
    table.rootsFor = minimumCodeSize;
}

}  // namespace

LzwOutcome DecodeLzwStrings(std::span<const uint8_t> data, int minimumCodeSize, uint8_t* out, size_t needed,
                            size_t& produced, LzwStringTable& table) noexcept {
    produced = 0;
    if (minimumCodeSize < kSmallestMinimumCodeSize || minimumCodeSize > kLargestMinimumCodeSize)
        return LzwOutcome::kUnusual;
    if (needed == 0) return LzwOutcome::kDecoded;

    const unsigned clearCode = 1u << minimumCodeSize;
    const unsigned endCode = clearCode + 1;
    const unsigned firstFree = clearCode + 2;
    const unsigned initialCodeSize = static_cast<unsigned>(minimumCodeSize) + 1;
    PrepareRoots(table, minimumCodeSize);
    LzwStringEntry* const entries = table.entries;

    LzwCodeReader reader(data, initialCodeSize);
    uint8_t* next = out;               // where the next string goes
    uint8_t* const end = out + needed;  // decoding stops once a string reaches it
    LzwOutcome outcome = LzwOutcome::kDecoded;

    // Each round starts at the beginning of the data or after a clear code.
    for (bool ended = false; !ended;) {
        reader.SetCodeSize(initialCodeSize);
        unsigned nextCode = firstFree;
        unsigned nextCodeLimit = 1u << initialCodeSize;

        // The first code: a root, which makes no entry. Clear codes before it
        // are one clear; a code that is no pixel is left to the prefix walker.
        // A code that needs bits beyond the data ends the image.
        unsigned code;
        do {
            if (!reader.Read(code)) {
                code = endCode;
                break;
            }
        } while (code == clearCode);
        if (code == endCode) break;
        if (code > clearCode) {
            outcome = LzwOutcome::kUnusual;
            break;
        }
        // The previous code's string: where it was written, its length, its head.
        uint8_t* previous = next;
        uint32_t previousLength = 1;
        uint64_t previousHead = code;
        *next++ = static_cast<uint8_t>(code);
        if (next >= end) break;

        for (;;) {
            if (!reader.Read(code)) {
                ended = true;
                break;
            }

            uint32_t length;
            uint64_t head;
            if (code < nextCode) {
                const LzwStringEntry entry = entries[code];
                length = entry.length;
                if (length == 0) {
                    ended = code == endCode;
                    break;  // a clear code starts a new round
                }
                head = entry.head;
                std::memcpy(next, &head, sizeof(head));
                if (length > 8) CopyString(next + 8, out + entry.start + 8, length - 8);
            } else if (code == nextCode) {
                // The string of the previous code and its own first pixel.
                length = previousLength + 1;
                head = previousLength < 8 ? previousHead | ((previousHead & 0xFF) << (8 * previousLength)) : previousHead;
                std::memcpy(next, &head, sizeof(head));
                if (length > 8) {
                    if (previousLength > 8) CopyString(next + 8, previous + 8, previousLength - 8);
                    next[previousLength] = static_cast<uint8_t>(previousHead);
                }
            } else {
                outcome = LzwOutcome::kUnusual;
                ended = true;
                break;
            }

            // The new entry: the previous string and this one's first pixel.
            if (nextCode < kLzwTableEntries) {
                LzwStringEntry& entry = entries[nextCode];
                entry.head = previousLength < 8 ? previousHead | ((head & 0xFF) << (8 * previousLength)) : previousHead;
                entry.start = static_cast<uint32_t>(previous - out);
                entry.length = static_cast<uint16_t>(previousLength + 1);
                if (++nextCode == nextCodeLimit && reader.codeSize() < kMaxLzwCodeSize) {
                    reader.SetCodeSize(reader.codeSize() + 1);
                    nextCodeLimit <<= 1;
                }
            }
            previous = next;
            previousLength = length;
            previousHead = head;
            next += length;
            if (next >= end) {
                ended = true;
                break;
            }
        }
    }
    const size_t written = static_cast<size_t>(next - out);
    produced = written < needed ? written : needed;
    return outcome;
}

}  // namespace zova::gif
