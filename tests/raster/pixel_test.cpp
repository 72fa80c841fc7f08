// GetPixel, SetPixel and FillRect: stored colours per format, and the edges.
#include <string>

#include "raster_fixtures.h"
#include "test_support.h"
#include "zova_gdi_guards.h"

namespace zova::test {
namespace {

// These tests also run on the system's GDI, so their expected values must hold there too.
class RasterPixels : public GdiLeakCheck {};

TEST_F(RasterPixels, OutsideTheSurfaceIsInvalid) {
    Canvas bitmap(MakeSection(3, 2, Dib32Rgb()));
    struct Point {
        int x, y;
    };
    // On a 3 by 2 surface, x = 3 and y = 2 are the first coordinates outside, as -1 is on the
    // other side. The last point is far out on both axes.
    for (const Point p : {Point{-1, 0}, Point{0, -1}, Point{3, 0}, Point{0, 2}, Point{-100000, 100000}}) {
        SCOPED_TRACE(std::to_string(p.x) + "," + std::to_string(p.y));
        EXPECT_EQ(GetPixel(bitmap.dc(), p.x, p.y), CLR_INVALID);
        if (!RunningUnderWine()) {  // wine::kSetPixelOutsideTheSurfaceSucceeds
            EXPECT_EQ(SetPixel(bitmap.dc(), p.x, p.y, RGB(1, 2, 3)), static_cast<COLORREF>(-1));
        }
    }
    EXPECT_EQ(GetPixel(bitmap.dc(), 2, 1), RGB(0, 0, 0)) << "new sections are black";
}

TEST_F(RasterPixels, SetPixelReturnsTheColourStored) {
    struct Case {
        DibFormat format;
        COLORREF asked;
        COLORREF stored;
    };
    // Green is where 5-5-5 and 5-6-5 differ: 0x34 is 00110100; six bits keep 001101 and read back
    // as 0x34, five keep 00110 and read back as 00110001 = 0x31. Repeating the top bits also
    // brings white back as 255 instead of 248. In the 4-bit table, RGB(200, 10, 10) has a squared
    // distance of 3225 to red and 3464 to RGB(192, 64, 32), so red wins narrowly.
    const Case cases[] = {
        {Dib32Rgb(), RGB(0x12, 0x34, 0x56), RGB(0x12, 0x34, 0x56)},
        {Dib24(), RGB(0x12, 0x34, 0x56), RGB(0x12, 0x34, 0x56)},
        // 5-6-5 keeps the top bits and repeats them below: 0x12 -> 00010 -> 0x10.
        {Dib16Fields565(), RGB(0x12, 0x34, 0x56), RGB(0x10, 0x34, 0x52)},
        {Dib16Rgb(), RGB(0x12, 0x34, 0x56), RGB(0x10, 0x31, 0x52)},
        {Dib16Rgb(), RGB(255, 255, 255), RGB(255, 255, 255)},
        // Colour tables store the nearest entry.
        {Dib4(), RGB(200, 10, 10), RGB(255, 0, 0)},
        {Dib4(), RGB(120, 120, 130), RGB(128, 128, 128)},
        {Dib8(), kPalette16[13], kPalette16[13]},
        {Dib1(), RGB(200, 200, 200), RGB(255, 255, 255)},
        {Dib1(), RGB(50, 60, 70), RGB(0, 0, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.format.name) + " " + ColourText(c.asked));
        Canvas bitmap(MakeSection(1, 1, c.format));
        // A SetPixel that merely echoed the colour asked for would fail here on the rounded cases.
        EXPECT_EQ(ColourText(SetPixel(bitmap.dc(), 0, 0, c.asked)), ColourText(c.stored));
        EXPECT_EQ(ColourText(GetPixel(bitmap.dc(), 0, 0)), ColourText(c.stored));
    }
}

TEST_F(RasterPixels, MonochromeDeviceBitmapsAreBlackAndWhite) {
    Canvas mask(CreateBitmap(2, 1, 1, 1, nullptr));
    // Red is nearer to black (squared distance 65025) than to white (130050); for yellow it is the
    // reverse. The bitmap's initial contents are undefined, so only returned colours are checked.
    EXPECT_EQ(SetPixel(mask.dc(), 0, 0, RGB(255, 0, 0)), RGB(0, 0, 0));
    EXPECT_EQ(SetPixel(mask.dc(), 1, 0, RGB(255, 255, 0)), RGB(255, 255, 255));
}

TEST_F(RasterPixels, FillRectFillsTheClippedRectangle) {
    struct Case {
        const char* name;
        RECT rect;
    };
    const Case cases[] = {
        {"inside", {1, 1, 3, 2}},
        {"over every edge", {-5, -5, 50, 50}},
        {"left of the surface", {-3, 0, -1, 3}},
        {"empty", {2, 2, 2, 3}},
    };
    // Black and white are exact in these four formats, so no rounding enters the comparison.
    for (const DibFormat& format : {Dib32Rgb(), Dib16Rgb(), Dib4(), Dib1()}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(format.name) + " " + c.name);
            Canvas bitmap(MakeSection(4, 3, format));
            BrushObject brush(CreateSolidBrush(RGB(255, 255, 255)));
            EXPECT_NE(FillRect(bitmap.dc(), &c.rect, brush.get()), 0);
            for (int y = 0; y < 3; ++y)
                for (int x = 0; x < 4; ++x) {
                    // Right and bottom are exclusive: {1, 1, 3, 2} covers x = 1 and 2 on row 1
                    // only. The loops visit surface coordinates alone, which does the clipping for
                    // the expected value.
                    const bool inside = x >= c.rect.left && x < c.rect.right && y >= c.rect.top && y < c.rect.bottom;
                    EXPECT_EQ(bitmap.Pixel(x, y), inside ? RGB(255, 255, 255) : RGB(0, 0, 0)) << x << "," << y;
                }
        }
    }
}

TEST_F(RasterLayerChoice, FillRectFillsNothingForAnInvertedRectangle) {
    Canvas bitmap(MakeSection(4, 3, Dib32Rgb()));
    BrushObject brush(CreateSolidBrush(RGB(255, 255, 255)));
    // Normalised, this rectangle would cover x 1 to 2 and y 0 to 1, so four white pixels would
    // give that away.
    const RECT inverted{3, 2, 1, 0};
    EXPECT_NE(FillRect(bitmap.dc(), &inverted, brush.get()), 0);
    for (COLORREF pixel : bitmap.Pixels()) EXPECT_EQ(pixel, RGB(0, 0, 0));
}

TEST_F(RasterPixels, BrushesAreObjectsOfTheirOwn) {
    // A bare handle instead of a guard, because the test deletes the brush itself and then expects
    // a second delete to fail.
    HBRUSH brush = CreateSolidBrush(RGB(10, 20, 30));
    ASSERT_NE(brush, nullptr);
    EXPECT_EQ(GetObjectType(brush), static_cast<DWORD>(OBJ_BRUSH));
    Canvas bitmap(MakeSection(1, 1, Dib32Rgb()));
    RECT all{0, 0, 1, 1};
    EXPECT_NE(FillRect(bitmap.dc(), &all, brush), 0);
    EXPECT_EQ(bitmap.Pixel(0, 0), RGB(10, 20, 30));
    EXPECT_TRUE(DeleteObject(brush));
    EXPECT_FALSE(DeleteObject(brush));
}

// Windows documents no result for filling with a deleted brush; Wine fills
// (with something) and reports success, this layer fills nothing.
TEST_F(RasterLayerChoice, ADeletedBrushFillsNothing) {
    HBRUSH brush = CreateSolidBrush(RGB(10, 20, 30));
    // Made before the brush is deleted, so that this bitmap cannot be given the freed handle
    // value.
    Canvas bitmap(MakeSection(1, 1, Dib32Rgb()));
    RECT all{0, 0, 1, 1};
    EXPECT_TRUE(DeleteObject(brush));
    EXPECT_EQ(FillRect(bitmap.dc(), &all, brush), 0);
    EXPECT_EQ(bitmap.Pixel(0, 0), RGB(0, 0, 0));
}

}  // namespace
}  // namespace zova::test
