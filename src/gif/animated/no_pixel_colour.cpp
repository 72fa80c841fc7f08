/*
 * Collects the colours of the added tables as integer keys and searches for a candidate whose key
 * is absent. Stored colours and candidates go through the same Key, which sets how finely they are
 * told apart. Tables are merely appended; the next lookup sorts the keys and drops duplicates, so
 * that a search over many candidates stays cheap.
 */
#include "gif/animated/no_pixel_colour.h"

#include <algorithm>

namespace zova::gif {
namespace {

constexpr int kTrueColourBits = 24;
constexpr int kPreferredStep = 16;
constexpr int kFiveBitStep = 8;
constexpr int kChannelLimit = 256;

}  // namespace

UsedColours::UsedColours(int screenBitsPerPixel) : exact_(screenBitsPerPixel >= kTrueColourBits) {
    // With no table added, (0, 0, 0) is thus taken and ChooseFree returns (0, 0, 16).
    keys_.push_back(Key(0, 0, 0));
}

uint32_t UsedColours::Key(uint8_t red, uint8_t green, uint8_t blue) const {
    if (exact_) return (uint32_t{red} << 16) | (uint32_t{green} << 8) | blue;
    // Five bits per channel: (8, 0, 16) and (15, 7, 23) both give 1 << 10 | 2 = 1026.
    return (uint32_t{red} >> 3 << 10) | (uint32_t{green} >> 3 << 5) | (uint32_t{blue} >> 3);
}

void UsedColours::AddTable(std::span<const uint8_t> table) {
    for (size_t i = 0; i + 2 < table.size(); i += 3) keys_.push_back(Key(table[i], table[i + 1], table[i + 2]));
    sorted_ = false;
}

bool UsedColours::Taken(uint8_t red, uint8_t green, uint8_t blue) {
    if (!sorted_) {
        std::sort(keys_.begin(), keys_.end());
        keys_.erase(std::unique(keys_.begin(), keys_.end()), keys_.end());
        sorted_ = true;
    }
    return std::binary_search(keys_.begin(), keys_.end(), Key(red, green, blue));
}

COLORREF UsedColours::ChooseFree() {
    for (int red = 0; red < kChannelLimit; red += kPreferredStep)
        for (int blue = 0; blue < kChannelLimit; blue += kPreferredStep)
            if (!Taken(static_cast<uint8_t>(red), 0, static_cast<uint8_t>(blue))) return RGB(red, 0, blue);
    for (int red = 0; red < kChannelLimit; red += kFiveBitStep)
        for (int green = 0; green < kChannelLimit; green += kFiveBitStep)
            for (int blue = 0; blue < kChannelLimit; blue += kFiveBitStep)
                if (!Taken(static_cast<uint8_t>(red), static_cast<uint8_t>(green), static_cast<uint8_t>(blue)))
                    return RGB(red, green, blue);
    // Below 24 bits the pass above has already tried all 32,768 keys, so finer steps could find
    // nothing new.
    if (exact_) {
        for (int red = 0; red < kChannelLimit; ++red)
            for (int green = 0; green < kChannelLimit; ++green)
                for (int blue = 0; blue < kChannelLimit; ++blue)
                    if (!Taken(static_cast<uint8_t>(red), static_cast<uint8_t>(green), static_cast<uint8_t>(blue)))
                        return RGB(red, green, blue);
    }
    return RGB(0, 0, kPreferredStep);
}

}  // namespace zova::gif
