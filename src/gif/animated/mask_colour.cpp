/*
 * Picks the colour by which transparent pixels are keyed out, comparing colours with their low
 * bits ignored. The transparent entry's own colour is tried first, then a grid of colours without
 * green, each checked against the table entry by entry. A replacement is written into the caller's
 * table, so colours must be copied out after the call.
 */
#include "gif/animated/mask_colour.h"

namespace zova::gif {
namespace {

constexpr COLORREF kFiveBitChannels = 0x00F8F8F8;
// Two candidates differ by at least 16 in red or blue, so they never resemble each other.
constexpr int kCandidateStep = 16;
constexpr int kCandidateLimit = 256;

COLORREF EntryColour(std::span<const uint8_t> table, size_t entry) {
    return RGB(table[3 * entry], table[3 * entry + 1], table[3 * entry + 2]);
}

// True when an entry other than `skip` resembles the colour.
bool ResembledByOtherEntry(std::span<const uint8_t> table, size_t skip, COLORREF colour) {
    const size_t count = table.size() / 3;
    for (size_t entry = 0; entry < count; ++entry) {
        if (entry != skip && ColoursSimilar(EntryColour(table, entry), colour)) return true;
    }
    return false;
}

}  // namespace

// XOR leaves the differing bits and the mask drops the low three: 0 and 7 are similar, 0 and 8 are
// not.
bool ColoursSimilar(COLORREF a, COLORREF b) { return ((a ^ b) & kFiveBitChannels) == 0; }

COLORREF ChooseMaskColour(std::span<uint8_t> table, int index, int backgroundIndex) {
    const size_t count = table.size() / 3;
    const bool listed = index >= 0 && static_cast<size_t>(index) < count;
    // For an unlisted index, count matches no entry, so nothing is skipped.
    const size_t skip = listed ? static_cast<size_t>(index) : count;

    if (listed) {
        const COLORREF own = EntryColour(table, skip);
        if (!ResembledByOtherEntry(table, skip, own) && index != backgroundIndex) return own;
    }

    for (int red = 0; red < kCandidateLimit; red += kCandidateStep) {
        for (int blue = 0; blue < kCandidateLimit; blue += kCandidateStep) {
            const COLORREF candidate = RGB(red, 0, blue);
            if (ResembledByOtherEntry(table, skip, candidate)) continue;
            if (!listed && ColoursSimilar(candidate, RGB(0, 0, 0))) continue;
            if (listed) {
                table[3 * skip] = static_cast<uint8_t>(red);
                table[3 * skip + 1] = 0;
                table[3 * skip + 2] = static_cast<uint8_t>(blue);
            }
            return candidate;
        }
    }
    // Unreachable with at most 256 entries (each blocks at most one candidate);
    // kept so the function has an answer for any table.
    return listed ? EntryColour(table, skip) : RGB(0, 0, kCandidateStep);
}

}  // namespace zova::gif
