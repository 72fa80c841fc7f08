// The colour that marks transparent pixels: distinctness at five bits per
// channel, and the replacement of a transparent entry that another entry or
// the background could be taken for.
#include <gtest/gtest.h>

#include "gif/animated/mask_colour.h"
#include "gif_test_helpers.h"

namespace zova::test {
namespace {

using gif::ChooseMaskColour;
using gif::ColoursSimilar;

// Flattens a palette to three bytes per entry in red, green, blue order, so entry i starts at byte
// 3 * i. Both the input and the expected result go through it, which lets a whole table be
// compared at once.
std::vector<uint8_t> TableOf(const GifPalette& palette) {
    std::vector<uint8_t> bytes;
    for (const GifColour& c : palette) bytes.insert(bytes.end(), {c.red, c.green, c.blue});
    return bytes;
}

struct SimilarCase {
    COLORREF a, b;
    bool similar;
};

TEST(ColoursSimilar, AgreeInTheTopFiveBitsOfEachChannel) {
    // Two colours are similar when every channel gives the same value after a shift right by 3. So
    // 250, 249, 252 and 255 all give 31, while 7 gives 0 and 8 gives 1. The single-channel rows
    // show that one differing channel is enough to tell colours apart.
    const SimilarCase cases[] = {
        {RGB(250, 250, 250), RGB(255, 252, 249), true},
        {RGB(0, 0, 0), RGB(7, 7, 7), true},
        {RGB(7, 0, 0), RGB(8, 0, 0), false},
        {RGB(0, 7, 0), RGB(0, 8, 0), false},
        {RGB(0, 0, 7), RGB(0, 0, 8), false},
        {RGB(1, 2, 3) | 0xFF000000u, RGB(1, 2, 3), true},  // bits 24 to 31 ignored
        {RGB(255, 0, 255), RGB(0, 0, 0), false},
    };
    for (const SimilarCase& c : cases) {
        EXPECT_EQ(ColoursSimilar(c.a, c.b), c.similar) << ColourText(c.a) << " vs " << ColourText(c.b);
    }
}

struct MaskCase {
    const char* name;
    GifPalette table;
    int index;
    // A value past the end of the table, such as 5 or 9, rules out a clash with the background, so
    // only similarity to other entries can force a replacement.
    int backgroundIndex;
    COLORREF wantMask;
    GifPalette wantTable;
};

TEST(ChooseMaskColour, KeepsOrReplacesTheTransparentEntry) {
    const GifColour pink{255, 0, 255};
    const GifColour nearWhite{250, 250, 250};
    const GifColour white2{255, 252, 249};
    const GifColour darkest{3, 5, 7};  // similar to black
    // Replacements are tried from black upwards in blue steps of 16. In the fourth case (3, 5, 7)
    // is similar to black, so (0, 0, 16) is taken; in the fifth both of those are listed, which
    // leaves (0, 0, 32).
    const MaskCase cases[] = {
        {"distinct entry, not the background: kept", {kWhite, pink, kGreen}, 1, 0, RGB(255, 0, 255),
         {kWhite, pink, kGreen}},
        {"distinct entry that is the background: black", {kWhite, pink, kGreen}, 1, 1, RGB(0, 0, 0),
         {kWhite, kBlack, kGreen}},
        {"similar to another entry: black", {nearWhite, white2, kGreen}, 0, 5, RGB(0, 0, 0),
         {kBlack, white2, kGreen}},
        {"similar, and black taken: (0, 0, 16)", {nearWhite, white2, darkest}, 0, 5, RGB(0, 0, 16),
         {GifColour{0, 0, 16}, white2, darkest}},
        {"a replacement colour already in the table is not reused", {kWhite, kWhite, kBlack, GifColour{0, 0, 16}},
         0, 9, RGB(0, 0, 32), {GifColour{0, 0, 32}, kWhite, kBlack, GifColour{0, 0, 16}}},
    };
    for (const MaskCase& c : cases) {
        // The call rewrites the transparent entry in place, so each case gets its own copy, and
        // the returned colour and the table are checked separately.
        std::vector<uint8_t> table = TableOf(c.table);
        EXPECT_EQ(ChooseMaskColour(table, c.index, c.backgroundIndex), c.wantMask) << c.name;
        EXPECT_EQ(table, TableOf(c.wantTable)) << c.name;
    }
}

TEST(ChooseMaskColour, SeventeenthCandidateIsRedSixteen) {
    // Entries blocking the sixteen candidates (0, 0, 0) .. (0, 0, 240), the
    // transparent one being similar to another entry.
    GifPalette palette{kWhite, kWhite};
    // Steps of 16 differ in the top five bits, so each entry blocks exactly one candidate. After
    // blue 240 the search returns blue to 0 and raises red.
    for (int blue = 0; blue < 256; blue += 16) palette.push_back(GifColour{0, 0, static_cast<uint8_t>(blue)});
    std::vector<uint8_t> table = TableOf(palette);
    EXPECT_EQ(ChooseMaskColour(table, 0, 99), RGB(16, 0, 0));
}

TEST(ChooseMaskColour, IndexBeyondTheTableTouchesNothingAndAvoidsEveryListedColourAndBlack) {
    const GifPalette palette{kWhite, GifColour{0, 0, 16}, kGreen};
    // The table is the first 9 bytes of a larger block: bytes past it must stay.
    std::vector<uint8_t> block = TableOf(palette);
    block.insert(block.end(), {0xAA, 0xBB, 0xCC});
    const std::vector<uint8_t> before = block;
    // Nine bytes hold entries 0 to 2, so index 3 is the first one outside. Black is passed over
    // although no entry is similar to it, and (0, 0, 16) is listed, hence (0, 0, 32).
    const COLORREF mask = ChooseMaskColour(std::span<uint8_t>(block.data(), 9), 3, 0);
    EXPECT_EQ(block, before);
    EXPECT_EQ(mask, RGB(0, 0, 32));
    for (const GifColour& c : palette) EXPECT_FALSE(ColoursSimilar(mask, ToColour(c)));
}

TEST(ChooseMaskColour, NoTableGivesAColourThatIsNotBlack) {
    const COLORREF mask = ChooseMaskColour({}, 0, 0);
    EXPECT_FALSE(ColoursSimilar(mask, RGB(0, 0, 0))) << ColourText(mask);
}

}  // namespace
}  // namespace zova::test
