// Shared pieces of the GIF tests: colours, a legend of them, and the pixels
// of bitmaps read back as rows of legend letters.
#pragma once

#include <string>
#include <vector>

#include "gif_writer.h"
#include "screen_colour.h"
#include "test_support.h"

namespace zova::test {

inline COLORREF ToColour(GifColour c) { return RGB(c.red, c.green, c.blue); }

inline COLORREF Shown(GifColour c) { return ScreenColour(ToColour(c)); }

// A bitmap's pixels as rows of characters, one per pixel, by a legend of
// colours (as the screen holds them), for readable comparisons; '?' marks a
// colour outside the legend.
inline std::vector<std::string> PixelRows(HBITMAP bitmap, const std::vector<std::pair<char, COLORREF>>& legend) {
    const SIZE size = BitmapSize(bitmap);
    const std::vector<COLORREF> pixels = BitmapPixels(bitmap);
    std::vector<std::string> rows;
    if (pixels.empty()) return rows;
    for (int y = 0; y < size.cy; ++y) {
        std::string row;
        for (int x = 0; x < size.cx; ++x) {
            char symbol = '?';
            for (const auto& [c, colour] : legend)
                if (pixels[static_cast<size_t>(y) * size.cx + x] == ScreenColour(colour)) symbol = c;
            row.push_back(symbol);
        }
        rows.push_back(row);
    }
    return rows;
}

// Indices from rows of digits ('0' to '9', then 'a' onward for 10 and up).
inline std::vector<uint8_t> IndexRows(const std::vector<std::string>& rows) {
    std::vector<uint8_t> out;
    for (const std::string& row : rows)
        for (char c : row) out.push_back(static_cast<uint8_t>(c <= '9' ? c - '0' : c - 'a' + 10));
    return out;
}

// An image of this place and size with indices given as rows of digits.
inline GifImage ImageAt(int left, int top, int width, int height, const std::vector<std::string>& rows) {
    return ImageOf(left, top, width, height, IndexRows(rows));
}

// Colours used throughout: legend letters and their table entries.
inline const GifColour kRed{255, 0, 0};
inline const GifColour kGreen{0, 255, 0};
inline const GifColour kBlue{0, 0, 255};
inline const GifColour kWhite{255, 255, 255};
inline const GifColour kBlack{0, 0, 0};
inline const GifColour kYellow{255, 255, 0};
inline const GifColour kMagenta{255, 0, 255};
inline const GifColour kCyan{0, 255, 255};

// Legend for palettes made of the colours above in this order: r g b w k y m c.
inline const std::vector<std::pair<char, COLORREF>> kLegend = {
    {'r', ToColour(kRed)},   {'g', ToColour(kGreen)},    {'b', ToColour(kBlue)},     {'w', ToColour(kWhite)},
    {'k', ToColour(kBlack)}, {'y', ToColour(kYellow)},   {'m', ToColour(kMagenta)},  {'c', ToColour(kCyan)}};
inline const GifPalette& kPalette = kEightColours;

}  // namespace zova::test
