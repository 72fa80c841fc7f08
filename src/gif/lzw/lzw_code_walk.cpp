#include "gif/lzw/lzw_code_walk.h"

#include <cstring>

namespace zova::gif {

PrefixWalkOutcome WalkLzwCodes(std::span<const uint8_t> data, int minimumCodeSize, size_t needed,
                               LzwCodeWalkTable& table) noexcept {
    // An image with no pixel on the screen reads no code.
    if (needed == 0) return PrefixWalkOutcome::kDecoded;
    const unsigned clearCode = 1u << minimumCodeSize;
    const unsigned endCode = clearCode + 1;
    const unsigned firstFree = clearCode + 2;
    const unsigned initialCodeSize = static_cast<unsigned>(minimumCodeSize) + 1;
    // The decoder starts every image with zero prefixes.
    std::memset(table.prefix, 0, sizeof(table.prefix));
    uint16_t* const prefix = table.prefix;
    uint16_t* const length = table.length;

    LzwCodeReader reader(data, initialCodeSize);
    unsigned nextCode = firstFree;
    unsigned nextCodeLimit = 1u << initialCodeSize;
    unsigned prevCode = 0;
    size_t produced = 0;
    bool awaitingFirstCode = true;  // FirstCodeAsAfterClear
    for (;;) {
        unsigned code;
        if (!reader.Read(code)) return PrefixWalkOutcome::kDecoded;
        if (code == clearCode) {
            reader.SetCodeSize(initialCodeSize);
            nextCode = firstFree;
            nextCodeLimit = 1u << initialCodeSize;
            awaitingFirstCode = true;
            continue;
        }
        if (code == endCode) return PrefixWalkOutcome::kDecoded;
        if (awaitingFirstCode) {
            if (code > firstFree) return PrefixWalkOutcome::kRefused;
            // The decoder puts the code itself as one pixel.
            prevCode = code;
            awaitingFirstCode = false;
            if (++produced >= needed) return PrefixWalkOutcome::kDecoded;
            continue;
        }

        const bool unknown = code >= nextCode;
        const unsigned from = unknown ? prevCode : code;
        // The length of from's string as the decoder's walk finds it. Entries
        // below the next free code were made since the last clear and keep
        // their length; one at or past it (only an unknown code after one
        // beyond the next free code gets here) is walked through the prefixes
        // the table holds, stale ones included, down to the entries made.
        size_t stringLength = 0;
        unsigned current = from;
        while (current >= nextCode && current >= firstFree) {
            const unsigned next = prefix[current];
            if (next >= current) {
                current = kLzwTableEntries;
                break;
            }
            ++stringLength;
            current = next;
        }
        if (current == kLzwTableEntries) {
            stringLength = 0;
        } else if (current < firstFree) {
            stringLength += 1;
        } else if (length[current] == 0) {
            stringLength = 0;
        } else {
            stringLength += length[current];
        }
        // A damaged table: a known code keeps the pixels so far, an unknown
        // one refuses the image.
        if (stringLength == 0) return unknown ? PrefixWalkOutcome::kRefused : PrefixWalkOutcome::kDecoded;
        const size_t written = stringLength + (unknown ? 1 : 0);

        if (nextCode < kLzwTableEntries) {
            // The entry is the previous code's string and one pixel; its
            // chain passes through the previous code's entry, so it is
            // damaged when that refers to the entry itself or beyond, or is
            // damaged itself.
            prefix[nextCode] = static_cast<uint16_t>(prevCode);
            uint16_t entryLength = 0;
            if (prevCode < firstFree) {
                entryLength = 2;
            } else if (prevCode < nextCode && length[prevCode] != 0) {
                entryLength = static_cast<uint16_t>(length[prevCode] + 1);
            }
            length[nextCode] = entryLength;
            ++nextCode;
            if (nextCode == nextCodeLimit && reader.codeSize() < kMaxLzwCodeSize) {
                reader.SetCodeSize(reader.codeSize() + 1);
                nextCodeLimit = 1u << reader.codeSize();
            }
        }
        prevCode = code;
        produced += written;
        if (produced >= needed) return PrefixWalkOutcome::kDecoded;
    }
}

}  // namespace zova::gif
