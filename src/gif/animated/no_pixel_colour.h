// The colour that stands for "no pixel" on the frames of a standard
// composition: one that no colour of the file can be mistaken for on the
// screen, so that keying it out never removes a pixel the file shows.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "zova_platform.h"

namespace zova::gif {

class UsedColours {
public:
    // screenBitsPerPixel decides when two colours count as the same: at 24
    // bits and more a colour is kept exactly; below, the screen keeps no more
    // than five bits of each channel (5-5-5 or 5-6-5), so colours that agree
    // in those bits are one.
    explicit UsedColours(int screenBitsPerPixel);

    // A GIF colour table, 3 bytes per entry (red, green, blue).
    void AddTable(std::span<const uint8_t> table);

    // The first free colour among, in order: (red, 0, blue) with red and blue
    // in steps of 16, red outermost (the order of the mask-colour search);
    // then every colour of five bits per channel; then, at 24 bits, every
    // colour. Black is never chosen: it is what indices beyond a table show.
    // With every candidate taken (more distinct colours than the screen can
    // tell apart) the first candidate is returned all the same.
    COLORREF ChooseFree();

private:
    uint32_t Key(uint8_t red, uint8_t green, uint8_t blue) const;
    bool Taken(uint8_t red, uint8_t green, uint8_t blue);

    bool exact_;
    std::vector<uint32_t> keys_;
    bool sorted_ = false;
};

}  // namespace zova::gif
