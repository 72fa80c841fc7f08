// StretchBlt: which source pixels each stretch mode takes when enlarging,
// shrinking, mirroring and clipping, stated as Windows' GDI (here measured
// under Wine) gives them, and checked against whole results.
#include <string>
#include <vector>

#include "raster_fixtures.h"
#include "test_support.h"
#include "zova_gdi_guards.h"

namespace zova::test {
namespace {

class RasterStretch : public GdiLeakCheck {};

const COLORREF kWhite = RGB(255, 255, 255);
const COLORREF kBlack = RGB(0, 0, 0);

enum class Axis { Row, Column };

// One axis of a stretch: the source and destination surfaces are one pixel
// thick and sourceSize, destinationSize long; the stretch runs from origin
// with a signed extent on each side.
struct AxisCase {
    int mode;
    Axis axis;
    int sourceSize, destinationSize;
    int sourceOrigin, sourceExtent, origin, extent;
    // Per destination pixel: "-" when it is not drawn, otherwise the source
    // pixels it gathers joined by "+" (one of them for COLORONCOLOR).
    const char* expected;
};

std::string Describe(const AxisCase& c) {
    return std::string(c.axis == Axis::Row ? "row" : "column") + " mode " + std::to_string(c.mode) + ": source " +
           std::to_string(c.sourceSize) + " from " + std::to_string(c.sourceOrigin) + " by " +
           std::to_string(c.sourceExtent) + ", destination " + std::to_string(c.destinationSize) + " from " +
           std::to_string(c.origin) + " by " + std::to_string(c.extent);
}

// Source pixel i carries bit i alone (BLACKONWHITE: every bit but i), so
// the bits of a destination pixel name the source pixels it gathered.
COLORREF SourceColour(int mode, int i) {
    const COLORREF bit = COLORREF{1} << i;
    return mode == BLACKONWHITE ? (~bit & 0xFFFFFF) : bit;
}

std::string StretchOneAxis(const AxisCase& c) {
    const bool row = c.axis == Axis::Row;
    Canvas source(MakeSection(row ? c.sourceSize : 1, row ? 1 : c.sourceSize, Dib32Rgb()));
    source.Paint([&](int x, int y) { return SourceColour(c.mode, row ? x : y); });
    // No gathering yields this colour: it would take all 24 source pixels.
    const COLORREF untouched = c.mode == BLACKONWHITE ? 0 : 0xFFFFFF;
    Canvas destination(MakeSection(row ? c.destinationSize : 1, row ? 1 : c.destinationSize, Dib32Rgb()));
    destination.Fill(untouched);
    SetStretchBltMode(destination.dc(), c.mode);
    if (row) {
        EXPECT_TRUE(StretchBlt(destination.dc(), c.origin, 0, c.extent, 1, source.dc(), c.sourceOrigin, 0,
                               c.sourceExtent, 1, SRCCOPY));
    } else {
        EXPECT_TRUE(StretchBlt(destination.dc(), 0, c.origin, 1, c.extent, source.dc(), 0, c.sourceOrigin, 1,
                               c.sourceExtent, SRCCOPY));
    }
    std::string result;
    for (int i = 0; i < c.destinationSize; ++i) {
        COLORREF value = row ? destination.Pixel(i, 0) : destination.Pixel(0, i);
        if (!result.empty()) result += ' ';
        if (value == untouched) {
            result += '-';
            continue;
        }
        if (c.mode == BLACKONWHITE) value = ~value & 0xFFFFFF;
        std::string gathered;
        for (int bit = 0; bit < 24; ++bit)
            if (value & (COLORREF{1} << bit)) gathered += (gathered.empty() ? "" : "+") + std::to_string(bit);
        result += gathered;
    }
    return result;
}

// Shrinking: each destination pixel gathers the run of source pixels whose
// centres fall into it, ((2j + 1) d - 1) / (2 s) == k; a single destination
// pixel from a forward source leaves the last source pixel out. Enlarging:
// the source pixel under the destination pixel's centre, ties to the lower.
// BLACKONWHITE ANDs a run, WHITEONBLACK ORs it, COLORONCOLOR keeps the last
// pixel of a run along a row and the first down a column. A negative extent
// covers origin + extent + 1 .. origin. Pixels mapped from beyond the source
// are not drawn; a run partly beyond it keeps the part inside.
TEST_F(RasterStretch, EachModePicksTheSourcePixelsWindowsPicks) {
    const AxisCase cases[] = {
        {COLORONCOLOR, Axis::Row, 8, 2, 0, 8, 0, 2, "3 7"},
        {BLACKONWHITE, Axis::Row, 8, 6, 5, 8, 3, 10, "- - - 5 6 6"},
        {BLACKONWHITE, Axis::Row, 5, 6, 0, 5, 0, 6, "0 1 2 2 3 4"},
        {BLACKONWHITE, Axis::Row, 10, 5, 5, -3, 2, 13, "- - 5 5 5"},
        {BLACKONWHITE, Axis::Row, 12, 10, 4, -6, 3, -10, "2 3 4 4 - - - - - -"},
        {BLACKONWHITE, Axis::Row, 5, 9, 3, -2, 2, -11, "3 3 3 - - - - - -"},
        {BLACKONWHITE, Axis::Row, 3, 7, -2, 14, -1, 10, "0 1 2 - - - -"},
        {BLACKONWHITE, Axis::Row, 5, 4, 0, 5, 0, 4, "0 1+2 3 4"},
        {BLACKONWHITE, Axis::Row, 12, 7, 0, 9, 5, -2, "- - - - 5+6+7+8 0+1+2+3+4 -"},
        {BLACKONWHITE, Axis::Row, 9, 3, 3, -13, 1, -6, "0+1 2+3 -"},
        {BLACKONWHITE, Axis::Row, 12, 5, 2, -8, 3, -4, "- - 0 1+2 -"},
        {BLACKONWHITE, Axis::Row, 10, 1, 0, 10, 0, 1, "0+1+2+3+4+5+6+7+8"},
        {BLACKONWHITE, Axis::Row, 10, 7, 1, 8, 4, -1, "- - - - 1+2+3+4+5+6+7+8 - -"},
        {BLACKONWHITE, Axis::Row, 10, 11, 10, -4, 0, -1, "7+8+9 - - - - - - - - - -"},
        {BLACKONWHITE, Axis::Column, 6, 9, 4, 7, 4, 9, "- - - - 4 5 5 - -"},
        {BLACKONWHITE, Axis::Column, 9, 9, 2, 1, 0, 3, "2 2 2 - - - - - -"},
        {BLACKONWHITE, Axis::Column, 12, 7, 3, -1, 2, 10, "- - 3 3 3 3 3"},
        {BLACKONWHITE, Axis::Column, 2, 9, 0, -5, 2, -13, "0 0 0 - - - - - -"},
        {BLACKONWHITE, Axis::Column, 10, 12, 9, -8, 5, -13, "6 7 7 8 9 9 - - - - - -"},
        {BLACKONWHITE, Axis::Column, 1, 8, -3, 13, 2, 13, "- - - - - 0 - -"},
        {BLACKONWHITE, Axis::Column, 3, 10, 4, -10, 10, -10, "- - - - - - 0 1 2 -"},
        {BLACKONWHITE, Axis::Column, 9, 5, 3, 8, 0, 7, "3 4 5 6+7 8"},
        {BLACKONWHITE, Axis::Column, 10, 1, 2, 5, -2, 3, "5+6"},
        {BLACKONWHITE, Axis::Column, 3, 4, -2, 3, 0, 2, "- 0 - -"},
        {BLACKONWHITE, Axis::Column, 11, 10, 2, -5, 4, -4, "- - - 0+1 2 - - - - -"},
        {BLACKONWHITE, Axis::Column, 12, 10, 10, -4, 6, 1, "- - - - - - 7+8+9+10 - - -"},
        {BLACKONWHITE, Axis::Column, 2, 7, 1, -8, 0, -1, "0+1 - - - - - -"},
        {WHITEONBLACK, Axis::Row, 11, 4, 9, 3, 2, 10, "- - 9 9"},
        {WHITEONBLACK, Axis::Row, 6, 9, 0, 6, 0, 9, "0 0 1 2 2 3 4 4 5"},
        {WHITEONBLACK, Axis::Row, 12, 1, 0, -1, -2, 3, "0"},
        {WHITEONBLACK, Axis::Row, 6, 3, 6, -8, 6, -9, "1 2 3"},
        {WHITEONBLACK, Axis::Row, 9, 2, 0, -1, 2, -5, "0 0"},
        {WHITEONBLACK, Axis::Row, 7, 4, 2, 13, 2, 8, "- - 2+3 4"},
        {WHITEONBLACK, Axis::Row, 8, 2, 0, 8, 0, 2, "0+1+2+3 4+5+6+7"},
        {WHITEONBLACK, Axis::Row, 12, 6, 0, -14, 1, -4, "- 0 - - - -"},
        {WHITEONBLACK, Axis::Row, 1, 11, 0, -9, 9, -6, "- - - - - - - - - 0 -"},
        {WHITEONBLACK, Axis::Row, 9, 1, 0, 9, 0, 1, "0+1+2+3+4+5+6+7"},
        {WHITEONBLACK, Axis::Column, 2, 1, 0, 6, 0, 11, "0"},
        {WHITEONBLACK, Axis::Column, 7, 2, 0, 5, 0, 10, "0 0"},
        {WHITEONBLACK, Axis::Column, 5, 10, 4, 1, 8, -9, "4 4 4 4 4 4 4 4 4 -"},
        {WHITEONBLACK, Axis::Column, 10, 5, 4, -6, 4, -9, "2 2 3 4 4"},
        {WHITEONBLACK, Axis::Column, 7, 8, 4, -1, 6, -8, "4 4 4 4 4 4 4 -"},
        {WHITEONBLACK, Axis::Column, 3, 2, -3, 13, -3, 9, "1+2 -"},
        {WHITEONBLACK, Axis::Column, 11, 11, 10, 14, 0, 2, "10 - - - - - - - - - -"},
        {WHITEONBLACK, Axis::Column, 12, 1, 8, -7, 0, 2, "5+6+7+8"},
        {WHITEONBLACK, Axis::Column, 6, 5, 6, -10, 7, -8, "- - 0 1 2"},
        {WHITEONBLACK, Axis::Column, 2, 3, 4, -14, 1, -1, "- 0+1 -"},
        {COLORONCOLOR, Axis::Row, 5, 7, 0, 6, 5, 10, "- - - - - 0 0"},
        {COLORONCOLOR, Axis::Row, 6, 15, 0, 6, 0, 15, "0 0 0 1 1 2 2 2 3 3 4 4 4 5 5"},
        {COLORONCOLOR, Axis::Row, 3, 14, 0, 4, 1, 5, "- 0 1 1 2 - - - - - - - - -"},
        {COLORONCOLOR, Axis::Row, 4, 9, 3, -4, 0, 9, "3 3 2 2 2 1 1 0 0"},
        {COLORONCOLOR, Axis::Row, 5, 9, 0, -11, 8, -14, "- - - - - - - - 0"},
        {COLORONCOLOR, Axis::Row, 2, 8, 1, -2, 7, -8, "0 0 0 0 1 1 1 1"},
        {COLORONCOLOR, Axis::Row, 5, 11, 8, -7, 8, -9, "2 3 3 4 - - - - - - -"},
        {COLORONCOLOR, Axis::Row, 10, 1, 0, 11, -1, 11, "1"},
        {COLORONCOLOR, Axis::Row, 1, 3, -2, 3, 0, 3, "- - 0"},
        {COLORONCOLOR, Axis::Row, 2, 1, 1, -14, 1, -14, "0"},
        {COLORONCOLOR, Axis::Row, 7, 6, 2, 9, 3, 7, "- - - 2 4 5"},
        {COLORONCOLOR, Axis::Row, 7, 5, 0, 7, 0, 5, "0 2 3 5 6"},
        {COLORONCOLOR, Axis::Row, 3, 14, 0, 5, 1, 2, "- 2 - - - - - - - - - - - -"},
        {COLORONCOLOR, Axis::Row, 10, 7, 0, 10, 6, -7, "9 8 6 5 3 2 0"},
        {COLORONCOLOR, Axis::Row, 9, 9, 8, -14, 2, -9, "4 6 7 - - - - - -"},
        {COLORONCOLOR, Axis::Row, 9, 2, 8, -9, 1, -2, "0 4"},
        {COLORONCOLOR, Axis::Row, 5, 4, 0, -12, 1, -2, "- 0 - -"},
        {COLORONCOLOR, Axis::Row, 8, 1, 0, 8, 0, 1, "6"},
        {COLORONCOLOR, Axis::Row, 4, 14, 0, 5, 1, 1, "- 3 - - - - - - - - - - - -"},
        {COLORONCOLOR, Axis::Row, 3, 1, 0, 3, 0, -1, "2"},
        {COLORONCOLOR, Axis::Row, 8, 1, 7, -8, 0, -1, "0"},
        {COLORONCOLOR, Axis::Column, 8, 6, 0, 12, 2, 13, "- - 0 1 2 3"},
        {COLORONCOLOR, Axis::Column, 7, 9, 0, 7, 0, 9, "0 1 1 2 3 4 5 5 6"},
        {COLORONCOLOR, Axis::Column, 7, 9, 0, 7, 8, -9, "6 5 5 4 3 2 1 1 0"},
        {COLORONCOLOR, Axis::Column, 5, 9, 7, -4, 10, -6, "- - - - - 4 - - -"},
        {COLORONCOLOR, Axis::Column, 3, 4, 2, -3, 3, -4, "0 1 1 2"},
        {COLORONCOLOR, Axis::Column, 12, 12, 13, -5, 9, -7, "- - - 9 10 10 11 - - - - -"},
        {COLORONCOLOR, Axis::Column, 2, 12, -4, 8, 3, 8, "- - - - - - - 0 1 - - -"},
        {COLORONCOLOR, Axis::Column, 9, 6, 3, 13, 0, 10, "3 4 6 7 8 -"},
        {COLORONCOLOR, Axis::Column, 12, 10, 4, 8, -3, 6, "8 9 11 - - - - - - -"},
        {COLORONCOLOR, Axis::Column, 4, 8, -2, 4, 5, 3, "- - - - - - 0 1"},
        {COLORONCOLOR, Axis::Column, 10, 9, 9, -10, 0, 9, "9 8 7 6 5 3 2 1 0"},
        {COLORONCOLOR, Axis::Column, 11, 5, 9, -14, 6, -8, "- 0 2 4 5"},
        {COLORONCOLOR, Axis::Column, 8, 7, 7, -8, 6, -7, "0 1 2 4 5 6 7"},
        {COLORONCOLOR, Axis::Column, 2, 4, 1, -5, 2, -3, "- - 1 -"},
        {COLORONCOLOR, Axis::Column, 2, 1, 0, 2, 0, 1, "0"},
        {COLORONCOLOR, Axis::Column, 8, 11, 7, 4, 8, 1, "- - - - - - - - 7 - -"},
        {COLORONCOLOR, Axis::Column, 5, 1, 4, -5, 0, 1, "4"},
        {COLORONCOLOR, Axis::Column, 6, 1, 5, -6, 0, -1, "5"},
        {COLORONCOLOR, Axis::Column, 1, 6, 4, -12, 1, -1, "- 0 - - - -"},
        {COLORONCOLOR, Axis::Column, 1, 9, 0, 1, 0, 9, "0 0 0 0 0 0 0 0 0"},
        {COLORONCOLOR, Axis::Column, 3, 8, 0, 3, 7, -8, "2 2 2 1 1 0 0 0"},
        {COLORONCOLOR, Axis::Column, 2, 5, 1, -2, 4, -5, "0 0 1 1 1"},
        {COLORONCOLOR, Axis::Column, 8, 5, 0, 8, 0, 5, "0 2 3 5 6"},
        {COLORONCOLOR, Axis::Column, 10, 3, 0, 10, 2, -3, "7 3 0"},
        {COLORONCOLOR, Axis::Column, 4, 2, 3, -4, 1, -2, "1 3"},
        {COLORONCOLOR, Axis::Column, 2, 1, 0, 2, 0, 1, "0"},
        {COLORONCOLOR, Axis::Column, 7, 1, 6, -7, 0, 1, "6"},
        {COLORONCOLOR, Axis::Column, 3, 1, 2, -3, 0, -1, "2"},
    };
    for (const AxisCase& c : cases) EXPECT_EQ(StretchOneAxis(c), c.expected) << Describe(c);
}

// Wine departs from Windows here (see wine_differences.h); this is where the
// pixels from inside the source land when the source bitmap is wide enough
// to hold the whole source rectangle.
TEST_F(RasterStretch, MirroredStretchFromBeyondTheSourceKeepsEachPixelInPlace) {
    if (RunningUnderWine()) GTEST_SKIP() << wine::kMirroredStretchClipsTheSourceOnTheWrongSide;
    const AxisCase cases[] = {
        {COLORONCOLOR, Axis::Row, 1, 5, 0, 4, 4, -5, "- - - - 0"},
        {COLORONCOLOR, Axis::Row, 4, 5, 0, 4, 4, -5, "3 2 1 1 0"},
        {COLORONCOLOR, Axis::Column, 8, 5, 3, 6, 4, -11, "5 4 4 3 3"},
        {COLORONCOLOR, Axis::Column, 6, 8, -2, 8, 5, -7, "4 3 1 0 - - - -"},
    };
    for (const AxisCase& c : cases) EXPECT_EQ(StretchOneAxis(c), c.expected) << Describe(c);
}

// The two axes are independent: a whole picture, shrunk or enlarged and
// mirrored, is the row rule applied to its columns and the column rule to
// its rows.
TEST_F(RasterStretch, BothAxesTogetherGiveTheWholePicture) {
    struct Case {
        const char* name;
        int width, height, sourceX, sourceY, sourceWidth, sourceHeight;
        int x, y, destinationWidth, destinationHeight;
        std::vector<int> columns, rows;  // source column of each destination column, row of each row
    };
    const Case cases[] = {
        {"5x4 to 3x3", 3, 3, 0, 0, 5, 4, 0, 0, 3, 3, {1, 2, 4}, {0, 1, 3}},
        {"3x2 to 5x4", 5, 4, 0, 0, 3, 2, 0, 0, 5, 4, {0, 0, 1, 2, 2}, {0, 0, 1, 1}},
        {"5x4 mirrored to 3x3", 3, 3, 4, 3, -5, -4, 0, 0, 3, 3, {3, 2, 0}, {3, 2, 0}},
        {"4x3 mirrored onto 2x5", 2, 5, 0, 0, 4, 3, 1, 4, -2, -5, {3, 1}, {2, 2, 1, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int sourceWidth = c.sourceWidth < 0 ? -c.sourceWidth : c.sourceWidth;
        const int sourceHeight = c.sourceHeight < 0 ? -c.sourceHeight : c.sourceHeight;
        Canvas source(MakeSection(sourceWidth, sourceHeight, Dib32Rgb()));
        source.Paint([](int x, int y) { return RGB(10 + 40 * x, 20 + 50 * y, 7); });
        Canvas destination(MakeSection(c.width, c.height, Dib32Rgb()));
        SetStretchBltMode(destination.dc(), COLORONCOLOR);
        ASSERT_TRUE(StretchBlt(destination.dc(), c.x, c.y, c.destinationWidth, c.destinationHeight, source.dc(),
                               c.sourceX, c.sourceY, c.sourceWidth, c.sourceHeight, SRCCOPY));
        std::vector<COLORREF> expected;
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x)
                expected.push_back(source.Pixel(c.columns[static_cast<size_t>(x)], c.rows[static_cast<size_t>(y)]));
        EXPECT_EQ(destination.Pixels(), expected);
    }
}

struct ModeCase {
    const char* name;
    int mode;
    COLORREF alongRow[2];
    COLORREF downColumn[2];
};

// A row of four pixels a b c d shrunk to two: (a, b) and (c, d) meet.
void ExpectShrinkByTwo(const DibFormat& format, const COLORREF (&row)[4], const ModeCase& c) {
    SCOPED_TRACE(std::string(format.name) + " " + c.name);
    Canvas source(MakeSection(4, 1, format));
    source.Paint([&](int x, int) { return row[x]; });
    Canvas destination(MakeSection(2, 1, format));
    SetStretchBltMode(destination.dc(), c.mode);
    ASSERT_TRUE(StretchBlt(destination.dc(), 0, 0, 2, 1, source.dc(), 0, 0, 4, 1, SRCCOPY));
    EXPECT_EQ(ColourText(destination.Pixel(0, 0)), ColourText(c.alongRow[0]));
    EXPECT_EQ(ColourText(destination.Pixel(1, 0)), ColourText(c.alongRow[1]));

    Canvas column(MakeSection(1, 4, format));
    column.Paint([&](int, int y) { return row[y]; });
    Canvas shrunk(MakeSection(1, 2, format));
    SetStretchBltMode(shrunk.dc(), c.mode);
    ASSERT_TRUE(StretchBlt(shrunk.dc(), 0, 0, 1, 2, column.dc(), 0, 0, 1, 4, SRCCOPY));
    EXPECT_EQ(ColourText(shrunk.Pixel(0, 0)), ColourText(c.downColumn[0]));
    EXPECT_EQ(ColourText(shrunk.Pixel(0, 1)), ColourText(c.downColumn[1]));
}

TEST_F(RasterStretch, ShrinkingMonochromeCombinesByMode) {
    const COLORREF row[4] = {kWhite, kBlack, kBlack, kWhite};
    const ModeCase cases[] = {
        {"BLACKONWHITE keeps black", BLACKONWHITE, {kBlack, kBlack}, {kBlack, kBlack}},
        {"WHITEONBLACK keeps white", WHITEONBLACK, {kWhite, kWhite}, {kWhite, kWhite}},
        {"COLORONCOLOR drops", COLORONCOLOR, {kBlack, kWhite}, {kWhite, kBlack}},
        {"STRETCH_DELETESCANS drops", STRETCH_DELETESCANS, {kBlack, kWhite}, {kWhite, kBlack}},
    };
    for (const ModeCase& c : cases) ExpectShrinkByTwo(Dib1(), row, c);
}

TEST_F(RasterStretch, ShrinkingColourCombinesValuesByMode) {
    const COLORREF a = RGB(0xF0, 0x33, 0x0F), b = RGB(0x3C, 0xFF, 0x00);
    const COLORREF c1 = RGB(100, 0, 200), c2 = RGB(200, 50, 0);
    const COLORREF row[4] = {a, b, c1, c2};
    const ModeCase cases[] = {
        {"BLACKONWHITE ands", BLACKONWHITE, {a & b, c1 & c2}, {a & b, c1 & c2}},
        {"WHITEONBLACK ors", WHITEONBLACK, {a | b, c1 | c2}, {a | b, c1 | c2}},
        {"COLORONCOLOR drops", COLORONCOLOR, {b, c2}, {a, c1}},
    };
    for (const ModeCase& c : cases) {
        ExpectShrinkByTwo(Dib32Rgb(), row, c);
        ExpectShrinkByTwo(Dib24(), row, c);
    }
}

TEST_F(RasterStretch, EnlargingByTwoRepeatsEachPixel) {
    for (const DibFormat& format : {Dib32Rgb(), Dib16Fields565(), Dib8(), Dib1()}) {
        for (int mode : {BLACKONWHITE, WHITEONBLACK, COLORONCOLOR}) {
            SCOPED_TRACE(std::string(format.name) + " mode " + std::to_string(mode));
            Canvas source(MakeSection(3, 2, format));
            source.Paint([&](int x, int y) {
                return format.bitsPerPixel == 1 ? ((x + y) % 2 ? kWhite : kBlack) : kPalette16[static_cast<size_t>(x + 3 * y + 2)];
            });
            Canvas destination(MakeSection(6, 4, format));
            SetStretchBltMode(destination.dc(), mode);
            ASSERT_TRUE(StretchBlt(destination.dc(), 0, 0, 6, 4, source.dc(), 0, 0, 3, 2, SRCCOPY));
            for (int y = 0; y < 4; ++y)
                for (int x = 0; x < 6; ++x)
                    ASSERT_EQ(ColourText(destination.Pixel(x, y)), ColourText(source.Pixel(x / 2, y / 2)))
                        << "at " << x << "," << y;
        }
    }
}

// HALFTONE interpolates: destination pixel k sits at source position
// k * s / d (summed in single precision), between the two source pixels
// around it, each channel rounded to nearest along the row, then down the
// column. The source here is separable (red by column, green by row), so
// each channel shows one axis.
TEST_F(RasterStretch, HalftoneInterpolatesBetweenNeighbours) {
    const int red[3] = {0, 90, 240};
    const int green[2] = {0, 200};
    struct Case {
        int width, height;
        std::vector<int> reds, greens;
    };
    const Case cases[] = {
        {6, 4, {0, 45, 90, 165, 240, 240}, {0, 100, 200, 200}},
        {5, 3, {0, 54, 120, 210, 240}, {0, 133, 200}},
        {2, 1, {0, 165}, {0}},
        {3, 2, {0, 90, 240}, {0, 200}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        Canvas source(MakeSection(3, 2, Dib32Rgb()));
        source.Paint([&](int x, int y) { return RGB(red[x], green[y], 9); });
        Canvas destination(MakeSection(c.width, c.height, Dib32Rgb()));
        SetStretchBltMode(destination.dc(), HALFTONE);
        ASSERT_TRUE(StretchBlt(destination.dc(), 0, 0, c.width, c.height, source.dc(), 0, 0, 3, 2, SRCCOPY));
        std::vector<COLORREF> expected;
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x)
                expected.push_back(RGB(c.reds[static_cast<size_t>(x)], c.greens[static_cast<size_t>(y)], 9));
        EXPECT_EQ(destination.Pixels(), expected);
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
        Canvas source(MakeSection(4, 3, Dib1()));
        source.Paint([](int x, int y) { return (x * y) % 3 ? kWhite : kBlack; });
        Canvas viaBitBlt(MakeSection(4, 3, Dib32Rgb()));
        Canvas viaStretch(MakeSection(4, 3, Dib32Rgb()));
        for (const Canvas* target : {&viaBitBlt, &viaStretch}) {
            const_cast<Canvas*>(target)->Fill(RGB(90, 160, 30));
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

TEST_F(RasterStretch, ClipsTheDestinationAndTheSource) {
    Canvas source(MakeSection(3, 2, Dib32Rgb()));
    source.Paint([](int x, int y) { return kPalette16[static_cast<size_t>(2 + x + 3 * y)]; });
    const COLORREF untouched = RGB(1, 2, 3);

    // Enlarged by two from (-1, -1): the top-left destination pixels fall off.
    Canvas destination(MakeSection(4, 3, Dib32Rgb()));
    destination.Fill(untouched);
    ASSERT_TRUE(StretchBlt(destination.dc(), -1, -1, 6, 4, source.dc(), 0, 0, 3, 2, SRCCOPY));
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(ColourText(destination.Pixel(x, y)), ColourText(source.Pixel((x + 1) / 2, (y + 1) / 2)))
                << "at " << x << "," << y;

    // A source rectangle starting left of the source: what maps there is not drawn.
    Canvas row(MakeSection(4, 1, Dib32Rgb()));
    row.Fill(untouched);
    ASSERT_TRUE(StretchBlt(row.dc(), 0, 0, 4, 1, source.dc(), -1, 0, 2, 1, SRCCOPY));
    EXPECT_EQ(row.Pixel(0, 0), untouched);
    EXPECT_EQ(row.Pixel(1, 0), untouched);
    EXPECT_EQ(row.Pixel(2, 0), source.Pixel(0, 0));
    EXPECT_EQ(row.Pixel(3, 0), source.Pixel(0, 0));
}

// Same-format SRCCOPY stretches take ways of their own: where each
// destination pixel takes one source pixel, pixel bytes copied through a
// table of source columns and rows repeated; where a shrink ANDs or ORs runs
// (BLACKONWHITE, WHITEONBLACK), the bytes of the sampled rows and columns
// combined, pairs of 32-bit columns several at once. Any other operation
// combines values pixel by pixel. SRCPAINT onto black gives the source
// itself, so it is the model that SRCCOPY, whatever way it takes, must match
// pixel for pixel: sizes up and down, mirrored on either side, clipped on the
// destination and the source, in every mode that picks pixels; on small
// surfaces, and on wider ones whose rows hold many runs of several bytes.
struct StretchExtents {
    int x, y, width, height, sourceX, sourceY, sourceWidth, sourceHeight;
};

void ExpectCopyingMatchesCombining(int sourceSize, int surfaceWidth, int surfaceHeight,
                                   const std::vector<StretchExtents>& cases) {
    for (const DibFormat& format : {Dib8(), Dib16Rgb(), Dib16Fields565(), Dib24(), Dib32Rgb()}) {
        Canvas source(MakeSection(sourceSize, sourceSize, format));
        source.Paint([](int x, int y) { return RGB(17 * x + 3, 19 * y + 5, (x * y * 7) & 0xFF); });
        for (int mode : {BLACKONWHITE, WHITEONBLACK, COLORONCOLOR}) {
            for (const StretchExtents& e : cases) {
                Canvas copied(MakeSection(surfaceWidth, surfaceHeight, format));
                Canvas combined(MakeSection(surfaceWidth, surfaceHeight, format));
                for (const Canvas* target : {&copied, &combined}) {
                    const_cast<Canvas*>(target)->Fill(kBlack);
                    SetStretchBltMode(target->dc(), mode);
                }
                // (Where nothing can be drawn the two may both report failure.)
                const bool copiedDrawn = StretchBlt(copied.dc(), e.x, e.y, e.width, e.height, source.dc(), e.sourceX,
                                                    e.sourceY, e.sourceWidth, e.sourceHeight, SRCCOPY) != FALSE;
                const bool combinedDrawn = StretchBlt(combined.dc(), e.x, e.y, e.width, e.height, source.dc(),
                                                      e.sourceX, e.sourceY, e.sourceWidth, e.sourceHeight,
                                                      SRCPAINT) != FALSE;
                ASSERT_EQ(copiedDrawn, combinedDrawn);
                ASSERT_EQ(copied.Pixels(), combined.Pixels())
                    << format.name << " mode " << mode << ": (" << e.x << ", " << e.y << ") " << e.width << " x "
                    << e.height << " from (" << e.sourceX << ", " << e.sourceY << ") " << e.sourceWidth << " x "
                    << e.sourceHeight;
            }
        }
    }
}

TEST_F(RasterStretch, CopyingStretchesMatchTheCombiningPathPixelForPixel) {
    std::vector<StretchExtents> cases;
    const int sourceSizes[] = {1, 2, 3, 5, 8, 13};
    const int destinationSizes[] = {1, 2, 4, 7, 16, 26};
    int turn = 0;
    for (int s : sourceSizes)
        for (int d : destinationSizes) {
            ++turn;
            const int otherS = sourceSizes[turn % 6], otherD = destinationSizes[(turn * 5) % 6];
            cases.push_back({0, 0, d, otherD, 0, 0, s, otherS});
            cases.push_back({d - 1, 0, -d, otherD, 0, 0, s, otherS});                  // mirrored on the destination
            cases.push_back({0, 0, d, otherD, s - 1, otherS - 1, -s, -otherS});        // mirrored on the source
            cases.push_back({-turn % 3, -1, d + 2, otherD + 1, turn % 2, 0, s, otherS});  // clipped destination
            cases.push_back({1, turn % 4, d, otherD, -1, 1, s + 1, otherS});            // clipped source
        }
    ExpectCopyingMatchesCombining(13, 20, 18, cases);
}

TEST_F(RasterStretch, WideShrinksMatchTheCombiningPathPixelForPixel) {
    const std::vector<StretchExtents> cases = {
        {0, 0, 20, 20, 0, 0, 40, 40},      // halved: every column a pair
        {3, 1, 21, 19, 1, 2, 42, 38},      // halved, at odd offsets
        {0, 0, 17, 9, 0, 0, 44, 44},       // runs of two and three
        {0, 0, 30, 11, 0, 0, 44, 23},      // runs of one and two columns, two rows
        {-5, -2, 24, 14, 2, 3, 48, 28},    // halved, clipped on the destination
        {0, 0, 22, 15, 10, 20, 44, 30},    // halved, reaching beyond the source
        {21, 0, -20, 20, 0, 0, 40, 40},    // halved, mirrored on the destination
        {0, 0, 20, 20, 39, 39, -40, -40},  // halved, mirrored on the source
        {0, 0, 1, 1, 0, 0, 44, 44},        // one pixel from all but the last row and column
        {0, 0, 30, 20, 0, 0, 15, 40},      // wider, and shorter by half
    };
    ExpectCopyingMatchesCombining(44, 30, 24, cases);
}

TEST_F(RasterLayerChoice, ScalingWithinOneSurfaceReadsTheOriginalPixels) {
    Canvas surface(MakeSection(4, 2, Dib32Rgb()));
    surface.Paint([](int x, int y) { return kPalette16[static_cast<size_t>(x + 4 * y)]; });
    const std::vector<COLORREF> before = surface.Pixels();
    ASSERT_TRUE(StretchBlt(surface.dc(), 0, 0, 4, 2, surface.dc(), 0, 0, 2, 1, SRCCOPY));
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(ColourText(surface.Pixel(x, y)), ColourText(before[static_cast<size_t>(x / 2)])) << "at " << x << "," << y;
}

}  // namespace
}  // namespace zova::test
