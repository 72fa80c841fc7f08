// The logical screen of a GIF file, as its header gives it.
#pragma once

#include <cstdint>
#include <span>

#include "zova_platform.h"

namespace zova::gif {

// BackgroundColour's answer when the screen has no background colour.
constexpr COLORREF kNoBackgroundColour = 0xFFFFFFFF;

struct GifScreen {
    int32_t width = 0;
    int32_t height = 0;
    std::span<const uint8_t> globalColourTable;  // red, green, blue per entry; empty when none
    int32_t backgroundIndex = 0;

    // The background colour (0x00BBGGRR): the global colour table's entry at
    // the background index; kNoBackgroundColour without a table or with the
    // index beyond it. The local colour tables play no part.
    COLORREF BackgroundColour() const {
        const size_t entry = 3 * static_cast<size_t>(backgroundIndex);
        if (entry + 3 > globalColourTable.size()) return kNoBackgroundColour;
        return RGB(globalColourTable[entry], globalColourTable[entry + 1], globalColourTable[entry + 2]);
    }
};

}  // namespace zova::gif
