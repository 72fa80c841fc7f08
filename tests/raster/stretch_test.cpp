// StretchBlt: the stretch modes when shrinking, enlarging, equal extents,
// mirroring and clipping.
#include <string>

#include "raster_fixtures.h"
#include "test_support.h"
#include "zova_gdi_guards.h"

namespace zova::test {
namespace {

class RasterStretch : public GdiLeakCheck {};

const COLORREF kWhite = RGB(255, 255, 255);
const COLORREF kBlack = RGB(0, 0, 0);

struct ModeCase {
    const char* name;
    int mode;
    COLORREF expected[2];
};

// A row of four pixels a b c d shrunk to two: (a, b) and (c, d) meet.
void ExpectHorizontalShrink(const DibFormat& format, const COLORREF (&row)[4], const ModeCase& c) {
    SCOPED_TRACE(std::string(format.name) + " " + c.name);
    SelectedBitmap source(MakeSection(4, 1, format));
    source.Paint([&](int x, int) { return row[x]; });
    SelectedBitmap destination(MakeSection(2, 1, format));
    SetStretchBltMode(destination.dc(), c.mode);
    ASSERT_TRUE(StretchBlt(destination.dc(), 0, 0, 2, 1, source.dc(), 0, 0, 4, 1, SRCCOPY));
    EXPECT_EQ(ColourText(destination.Pixel(0, 0)), ColourText(c.expected[0]));
    EXPECT_EQ(ColourText(destination.Pixel(1, 0)), ColourText(c.expected[1]));

    // The same along the other axis.
    SelectedBitmap column(MakeSection(1, 4, format));
    column.Paint([&](int, int y) { return row[y]; });
    SelectedBitmap shrunk(MakeSection(1, 2, format));
    SetStretchBltMode(shrunk.dc(), c.mode);
    ASSERT_TRUE(StretchBlt(shrunk.dc(), 0, 0, 1, 2, column.dc(), 0, 0, 1, 4, SRCCOPY));
    EXPECT_EQ(ColourText(shrunk.Pixel(0, 0)), ColourText(c.expected[0]));
    EXPECT_EQ(ColourText(shrunk.Pixel(0, 1)), ColourText(c.expected[1]));
}

TEST_F(RasterStretch, ShrinkingMonochromeCombinesByMode) {
    const COLORREF row[4] = {kWhite, kBlack, kBlack, kWhite};
    const ModeCase cases[] = {
        {"BLACKONWHITE keeps black", BLACKONWHITE, {kBlack, kBlack}},
        {"WHITEONBLACK keeps white", WHITEONBLACK, {kWhite, kWhite}},
        {"COLORONCOLOR drops", COLORONCOLOR, {kWhite, kBlack}},
        {"STRETCH_DELETESCANS drops", STRETCH_DELETESCANS, {kWhite, kBlack}},
    };
    for (const ModeCase& c : cases) ExpectHorizontalShrink(Dib1(), row, c);
}

TEST_F(RasterStretch, ShrinkingColourCombinesValuesByMode) {
    const COLORREF a = RGB(0xF0, 0x33, 0x0F), b = RGB(0x3C, 0xFF, 0x00);
    const COLORREF c1 = RGB(100, 0, 200), c2 = RGB(200, 50, 0);
    const COLORREF row[4] = {a, b, c1, c2};
    const ModeCase cases[] = {
        {"BLACKONWHITE ands", BLACKONWHITE, {a & b, c1 & c2}},
        {"WHITEONBLACK ors", WHITEONBLACK, {a | b, c1 | c2}},
        {"COLORONCOLOR drops", COLORONCOLOR, {a, c1}},
    };
    for (const ModeCase& c : cases) {
        ExpectHorizontalShrink(Dib32Rgb(), row, c);
        ExpectHorizontalShrink(Dib24(), row, c);
    }
}

// Windows halftoning filters as it likes; this layer averages the colours
// each destination pixel gathers, rounded to nearest.
TEST_F(RasterLayerChoice, HalftoneAveragesTheGatheredColours) {
    const COLORREF row[4] = {RGB(0xF0, 0x33, 0x0F), RGB(0x3C, 0xFF, 0x00), RGB(100, 0, 200), RGB(200, 50, 0)};
    const ModeCase halftone{"HALFTONE averages", HALFTONE, {RGB(0x96, 0x99, 0x08), RGB(150, 25, 100)}};
    ExpectHorizontalShrink(Dib32Rgb(), row, halftone);
    ExpectHorizontalShrink(Dib24(), row, halftone);
}

TEST_F(RasterLayerChoice, UnevenShrinkGathersEverySourcePixel) {
    // Seven pixels onto two: the first destination pixel gathers 0..2, the second 3..6.
    for (int black = 0; black < 7; ++black) {
        SCOPED_TRACE("black at " + std::to_string(black));
        SelectedBitmap source(MakeSection(7, 1, Dib1()));
        source.Paint([&](int x, int) { return x == black ? kBlack : kWhite; });
        SelectedBitmap destination(MakeSection(2, 1, Dib1()));
        ASSERT_TRUE(StretchBlt(destination.dc(), 0, 0, 2, 1, source.dc(), 0, 0, 7, 1, SRCCOPY));
        EXPECT_EQ(destination.Pixel(0, 0), black < 3 ? kBlack : kWhite);
        EXPECT_EQ(destination.Pixel(1, 0), black >= 3 ? kBlack : kWhite);
    }
}

TEST_F(RasterStretch, EnlargingByTwoRepeatsEachPixelInEveryMode) {
    for (const DibFormat& format : {Dib32Rgb(), Dib16Fields565(), Dib8(), Dib1()}) {
        for (int mode : {BLACKONWHITE, WHITEONBLACK, COLORONCOLOR, HALFTONE}) {
            SCOPED_TRACE(std::string(format.name) + " mode " + std::to_string(mode));
            SelectedBitmap source(MakeSection(3, 2, format));
            source.Paint([&](int x, int y) {
                return format.bitsPerPixel == 1 ? ((x + y) % 2 ? kWhite : kBlack) : kPalette16[static_cast<size_t>(x + 3 * y + 2)];
            });
            SelectedBitmap destination(MakeSection(6, 4, format));
            SetStretchBltMode(destination.dc(), mode);
            ASSERT_TRUE(StretchBlt(destination.dc(), 0, 0, 6, 4, source.dc(), 0, 0, 3, 2, SRCCOPY));
            for (int y = 0; y < 4; ++y)
                for (int x = 0; x < 6; ++x)
                    ASSERT_EQ(ColourText(destination.Pixel(x, y)), ColourText(source.Pixel(x / 2, y / 2)))
                        << "at " << x << "," << y;
        }
    }
}

// StretchBlt at 1:1 gives what BitBlt gives: conversions, operations and clipping.
TEST_F(RasterStretch, EqualExtentsBehaveLikeBitBlt) {
    struct Case {
        const char* name;
        int x, y, width, height, sourceX, sourceY;
        DWORD rop;
    };
    const Case cases[] = {
        {"plain", 0, 0, 4, 3, 0, 0, SRCCOPY},
        {"clipped both sides", -1, 1, 5, 5, 1, -1, SRCCOPY},
        {"and", 1, 0, 3, 3, 0, 0, SRCAND},
        {"not", 0, 0, 4, 3, 0, 0, NOTSRCCOPY},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SelectedBitmap source(MakeSection(4, 3, Dib1()));
        source.Paint([](int x, int y) { return (x * y) % 3 ? kWhite : kBlack; });
        SelectedBitmap viaBitBlt(MakeSection(4, 3, Dib32Rgb()));
        SelectedBitmap viaStretch(MakeSection(4, 3, Dib32Rgb()));
        for (const SelectedBitmap* target : {&viaBitBlt, &viaStretch}) {
            const_cast<SelectedBitmap*>(target)->Fill(RGB(90, 160, 30));
            SetBkColor(target->dc(), RGB(200, 100, 50));
            SetTextColor(target->dc(), RGB(20, 40, 250));
            SetStretchBltMode(target->dc(), COLORONCOLOR);
        }
        ASSERT_TRUE(BitBlt(viaBitBlt.dc(), c.x, c.y, c.width, c.height, source.dc(), c.sourceX, c.sourceY, c.rop));
        ASSERT_TRUE(StretchBlt(viaStretch.dc(), c.x, c.y, c.width, c.height, source.dc(), c.sourceX, c.sourceY, c.width,
                               c.height, c.rop));
        EXPECT_EQ(viaStretch.Pixels(), viaBitBlt.Pixels());
    }
}

TEST_F(RasterLayerChoice, OppositeSignsMirror) {
    struct Case {
        const char* name;
        int x, y, width, height, sourceX, sourceY, sourceWidth, sourceHeight;
        bool mirroredX, mirroredY;
    };
    // A negative extent covers origin + extent up to origin - 1.
    const Case cases[] = {
        {"destination width negative", 4, 0, -4, 2, 0, 0, 4, 2, true, false},
        {"source width negative", 0, 0, 4, 2, 4, 0, -4, 2, true, false},
        {"both widths negative", 4, 0, -4, 2, 4, 0, -4, 2, false, false},
        {"destination height negative", 0, 2, 4, -2, 0, 0, 4, 2, false, true},
        {"both axes", 4, 2, -4, -2, 0, 0, 4, 2, true, true},
        {"mirrored and enlarged", 8, 0, -8, 2, 0, 0, 4, 2, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SelectedBitmap source(MakeSection(4, 2, Dib32Rgb()));
        source.Paint([](int x, int y) { return kPalette16[static_cast<size_t>(x + 4 * y)]; });
        const int scale = (c.width < 0 ? -c.width : c.width) / 4;
        SelectedBitmap destination(MakeSection(4 * scale, 2, Dib32Rgb()));
        ASSERT_TRUE(StretchBlt(destination.dc(), c.x, c.y, c.width, c.height, source.dc(), c.sourceX, c.sourceY,
                               c.sourceWidth, c.sourceHeight, SRCCOPY));
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 4 * scale; ++x) {
                const int sx = c.mirroredX ? 3 - x / scale : x / scale;
                const int sy = c.mirroredY ? 1 - y : y;
                EXPECT_EQ(ColourText(destination.Pixel(x, y)), ColourText(source.Pixel(sx, sy))) << "at " << x << "," << y;
            }
    }
}

TEST_F(RasterStretch, ClipsTheDestinationAndTheSource) {
    SelectedBitmap source(MakeSection(3, 2, Dib32Rgb()));
    source.Paint([](int x, int y) { return kPalette16[static_cast<size_t>(2 + x + 3 * y)]; });
    const COLORREF untouched = RGB(1, 2, 3);

    // Enlarged by two from (-1, -1): the top-left destination pixels fall off.
    SelectedBitmap destination(MakeSection(4, 3, Dib32Rgb()));
    destination.Fill(untouched);
    ASSERT_TRUE(StretchBlt(destination.dc(), -1, -1, 6, 4, source.dc(), 0, 0, 3, 2, SRCCOPY));
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(ColourText(destination.Pixel(x, y)), ColourText(source.Pixel((x + 1) / 2, (y + 1) / 2)))
                << "at " << x << "," << y;
}

TEST_F(RasterLayerChoice, StretchFromOutsideTheSourceDrawsNothingThere) {
    SelectedBitmap source(MakeSection(3, 2, Dib32Rgb()));
    source.Paint([](int x, int y) { return kPalette16[static_cast<size_t>(2 + x + 3 * y)]; });
    const COLORREF untouched = RGB(1, 2, 3);
    // A source rectangle starting left of the source: what maps there is not drawn.
    SelectedBitmap row(MakeSection(4, 1, Dib32Rgb()));
    row.Fill(untouched);
    ASSERT_TRUE(StretchBlt(row.dc(), 0, 0, 4, 1, source.dc(), -1, 0, 2, 1, SRCCOPY));
    EXPECT_EQ(row.Pixel(0, 0), untouched);
    EXPECT_EQ(row.Pixel(1, 0), untouched);
    EXPECT_EQ(row.Pixel(2, 0), source.Pixel(0, 0));
    EXPECT_EQ(row.Pixel(3, 0), source.Pixel(0, 0));
}

TEST_F(RasterLayerChoice, ScalingWithinOneSurfaceReadsTheOriginalPixels) {
    SelectedBitmap surface(MakeSection(4, 2, Dib32Rgb()));
    surface.Paint([](int x, int y) { return kPalette16[static_cast<size_t>(x + 4 * y)]; });
    const std::vector<COLORREF> before = surface.Pixels();
    ASSERT_TRUE(StretchBlt(surface.dc(), 0, 0, 4, 2, surface.dc(), 0, 0, 2, 1, SRCCOPY));
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(ColourText(surface.Pixel(x, y)), ColourText(before[static_cast<size_t>(x / 2)])) << "at " << x << "," << y;
}

}  // namespace
}  // namespace zova::test
