#include "gif/lzw/lzw_code_walk.h"

#include <algorithm>
#include <cstring>

#include "gif/lzw/lzw_run_scan.h"

namespace zova::gif {
namespace {

// Whether the data is well formed up to its end code, its end, or a point
// where the decoder has surely stopped: the first code after a clear (or at
// the start) a pixel, every other code at most the next free one. The
// decoder refuses no such stream, wherever its pixels stop counting, as every
// entry's prefix is a code made before it; so most images are told by the
// codes and the table's growth alone, without the lengths. Every code but a
// clear gives at least one pixel: after `needed` of them the decoder stopped.
//
// Between a clear and the next widening of the codes, every code lies at a
// place known in advance (the width is fixed, and the next free code grows
// by one a code): such a run is read without a chain from one code to the
// next (lzw_run_scan.h), which is what makes this walk cheap next to a decode.
bool WellFormed(std::span<const uint8_t> data, int minimumCodeSize, size_t needed) {
    const uint8_t* const bytes = data.data();
    const uint8_t* const readableEnd = bytes + data.size() + kLzwInputSlack;
    const uint64_t totalBits = static_cast<uint64_t>(data.size()) * 8;
    const unsigned clearCode = 1u << minimumCodeSize;
    const unsigned endCode = clearCode + 1;
    const unsigned initialCodeSize = static_cast<unsigned>(minimumCodeSize) + 1;
    unsigned codeSize = initialCodeSize;
    unsigned codeMask = (1u << codeSize) - 1;
    unsigned nextCode = clearCode + 2;
    unsigned nextCodeLimit = 1u << initialCodeSize;
    uint64_t position = 0;
    uint64_t pixelCodes = 0;
    bool awaitingFirstCode = true;
    // The code at a bit position, as LzwCodeReader reads it (kLzwInputSlack
    // readable bytes after the data).
    const auto codeAt = [&](uint64_t at) {
        uint64_t window;
        std::memcpy(&window, bytes + (at >> 3), sizeof(window));
        return static_cast<unsigned>(window >> (at & 7)) & codeMask;
    };
    const auto clear = [&] {
        codeSize = initialCodeSize;
        codeMask = (1u << codeSize) - 1;
        nextCode = clearCode + 2;
        nextCodeLimit = 1u << initialCodeSize;
        awaitingFirstCode = true;
    };
    for (;;) {
        if (pixelCodes >= needed) return true;
        if (position + codeSize > totalBits) return true;  // StopAtDataEnd
        if (awaitingFirstCode) {
            const unsigned code = codeAt(position);
            position += codeSize;
            if (code == clearCode) continue;
            if (code == endCode) return true;
            if (code > clearCode) return false;
            awaitingFirstCode = false;
            ++pixelCodes;
            continue;
        }
        // The codes up to the next widening, or to the full table, or to the data's end.
        uint64_t run = (totalBits - position) / codeSize;
        if (nextCode < nextCodeLimit) {
            run = std::min<uint64_t>(run, nextCodeLimit - nextCode);
        } else if (nextCode < kLzwTableEntries) {
            // Minimum code sizes 0 and 1 start past their first limit: the
            // codes never widen, the table fills all the same.
            run = std::min<uint64_t>(run, kLzwTableEntries - nextCode);
        }
        run = std::min<uint64_t>(run, needed - pixelCodes);
        const uint64_t taken = ScanLzwRun(LzwRun{bytes, readableEnd, position, run, codeSize, clearCode, nextCode});
        // The code that broke the run: a clear or an end code, or one past
        // the next free code.
        if (taken < run && codeAt(position + taken * codeSize) - clearCode > 1u) return false;
        position += taken * codeSize;
        pixelCodes += taken;
        if (nextCode < kLzwTableEntries) nextCode += static_cast<unsigned>(taken);
        if (taken < run) {
            const unsigned code = codeAt(position);
            position += codeSize;
            if (code == endCode) return true;
            clear();
            continue;
        }
        if (nextCode == nextCodeLimit && codeSize < kMaxLzwCodeSize) {
            ++codeSize;
            codeMask = (1u << codeSize) - 1;
            nextCodeLimit <<= 1;
        }
    }
}

}  // namespace

PrefixWalkOutcome WalkLzwCodes(std::span<const uint8_t> data, int minimumCodeSize, size_t needed,
                               LzwCodeWalkTable& table) noexcept {
    // An image with no pixel on the screen reads no code.
    if (needed == 0) return PrefixWalkOutcome::kDecoded;
    if (WellFormed(data, minimumCodeSize, needed)) return PrefixWalkOutcome::kDecoded;
    // Otherwise the walk that counts the pixels, from the first code: the
    // image may end, its pixels all made, before the code that is not well
    // formed.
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
