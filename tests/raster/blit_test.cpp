// BitBlt: raster operations, the monochrome conversion rules, clipping and
// overlapping copies, across formats.
#include <climits>
#include <string>

#include "raster_fixtures.h"
#include "test_support.h"
#include "zova_gdi_guards.h"

namespace zova::test {
namespace {

// Exercises BitBlt by painting small surfaces, copying between them and reading pixels back
// against an expected colour. Expectations come from fixed tables, from a per-pixel formula
// applied to a snapshot taken before the copy, or from StoredColour where a format may round the
// colour. PatternColour supplies the test pictures, and ExpectClippedCopy recomputes a clipped
// copy pixel by pixel for the clipping tests. Source and destination are normally built anew for
// each case, because a blit changes its destination and a context keeps the colours set on it.
class RasterBlit : public GdiLeakCheck {};

const COLORREF kWhite = RGB(255, 255, 255);
const COLORREF kBlack = RGB(0, 0, 0);

// The colour a surface of this format stores for the given colour, found by
// writing it to a probe pixel of the same format.
COLORREF StoredColour(const DibFormat& format, COLORREF colour) {
    // A 1 x 1 surface is enough, as only the format decides how a colour is rounded or matched to
    // a table entry.
    Canvas probe(MakeSection(1, 1, format));
    // SetPixel returns the colour it actually set, which may differ from the one asked for, so no
    // separate read is needed.
    return SetPixel(probe.dc(), 0, 0, colour);
}

struct RopCase {
    const char* name;
    DWORD rop;
    COLORREF expected;  // for source kSource onto destination kDestination
};

// In each channel these two values pair their bits in all four ways (1 1, 1 0, 0 1, 0 0), so a
// wrong operation shows in every channel. For red, 0xF0 is 11110000 and 0xAA is 10101010. Keep
// that property when changing either value.
const COLORREF kSource = RGB(0xF0, 0x3C, 0x0F);
const COLORREF kDestination = RGB(0xAA, 0x55, 0xCC);

TEST_F(RasterBlit, RasterOperationsCombineSourceAndDestination) {
    // Worked through as red, green, blue: SRCAND gives A0 14 0C, SRCPAINT FA 7D CF, SRCINVERT 5A
    // 69 C3 and NOTSRCCOPY 0F C3 F0. The mask on NOTSRCCOPY clears the top byte that ~ sets, as a
    // COLORREF keeps its colour in the low 24 bits.
    const RopCase cases[] = {
        {"SRCCOPY", SRCCOPY, kSource},
        {"SRCAND", SRCAND, kSource & kDestination},
        {"SRCPAINT", SRCPAINT, kSource | kDestination},
        {"SRCINVERT", SRCINVERT, kSource ^ kDestination},
        {"NOTSRCCOPY", NOTSRCCOPY, ~kSource & 0xFFFFFF},
        {"BLACKNESS", BLACKNESS, kBlack},
        {"WHITENESS", WHITENESS, kWhite},
    };
    // Results are compared exactly, without StoredColour, so a format added here must hold eight
    // full bits a channel.
    for (const DibFormat& format : {Dib24(), Dib32Rgb(), Dib32Fields()}) {
        for (const RopCase& c : cases) {
            SCOPED_TRACE(std::string(format.name) + " " + c.name);
            Canvas source(MakeSection(2, 2, format));
            Canvas destination(MakeSection(2, 2, format));
            source.Fill(kSource);
            destination.Fill(kDestination);
            EXPECT_TRUE(BitBlt(destination.dc(), 0, 0, 2, 2, source.dc(), 0, 0, c.rop));
            // The pixel furthest from the origin is read, so the copy has to reach the last column
            // and row.
            EXPECT_EQ(ColourText(destination.Pixel(1, 1)), ColourText(c.expected));
        }
    }
}

TEST_F(RasterBlit, RasterOperationsOnMonochromeBits) {
    // Source bits 1 1 0 0 and destination bits 1 0 1 0 cover every combination.
    const uint8_t sourceBits[] = {0b11000000, 0};
    // The highest bit is the leftmost pixel. The second byte is padding, because CreateBitmap
    // takes rows aligned to 16 bits.
    const uint8_t destinationBits[] = {0b10100000, 0};
    struct MonoCase {
        const char* name;
        DWORD rop;
        int expected[4];  // 1 white, 0 black
    };
    // Each row is the operation applied bit by bit to 1100 and 1010: SRCINVERT gives 0110, and
    // NOTSRCCOPY inverts the source alone to 0011.
    const MonoCase cases[] = {
        {"SRCCOPY", SRCCOPY, {1, 1, 0, 0}},   {"SRCAND", SRCAND, {1, 0, 0, 0}},       {"SRCPAINT", SRCPAINT, {1, 1, 1, 0}},
        {"SRCINVERT", SRCINVERT, {0, 1, 1, 0}}, {"NOTSRCCOPY", NOTSRCCOPY, {0, 0, 1, 1}}, {"BLACKNESS", BLACKNESS, {0, 0, 0, 0}},
        {"WHITENESS", WHITENESS, {1, 1, 1, 1}},
    };
    for (const MonoCase& c : cases) {
        SCOPED_TRACE(c.name);
        Canvas source(CreateBitmap(4, 1, 1, 1, sourceBits));
        Canvas destination(CreateBitmap(4, 1, 1, 1, destinationBits));
        // Monochrome to monochrome copies bits: the contexts' colours play no part.
        SetBkColor(source.dc(), RGB(9, 9, 9));
        // Neither colour is black or white, so if the copy went through the colour conversion used
        // between monochrome and colour surfaces, the result could change.
        SetTextColor(destination.dc(), RGB(200, 1, 1));
        EXPECT_TRUE(BitBlt(destination.dc(), 0, 0, 4, 1, source.dc(), 0, 0, c.rop));
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(destination.Pixel(x, 0), c.expected[x] ? kWhite : kBlack) << "pixel " << x;
    }
}

// Monochrome rows are combined a byte at a time where they can be: every
// bit offset of source and destination, and spans shorter and longer than a byte.
TEST_F(RasterBlit, WideMonochromeRowsAtEveryBitOffset) {
    // The furthest source pixel read is 8 + 30 - 1 = 37, and the furthest written is the same, so
    // 40 columns keep clipping out of this test. Raise the width along with the offsets or spans.
    const int width = 40;
    // Along a row this pattern repeats every 5 pixels and the destination's every 3. Neither
    // divides 8, so a copy that is off by a whole byte does not line up with the right answer.
    const auto sourceBit = [](int x, int y) { return (x * 7 + y * 3) % 5 < 2; };
    const auto destinationBit = [](int x, int y) { return (x + y) % 3 == 0; };
    for (DWORD rop : {SRCCOPY, SRCINVERT}) {
        // Offsets run to 8 rather than 7 so that a start on the next byte boundary is covered as
        // well.
        for (int sourceX = 0; sourceX < 9; ++sourceX) {
            for (int x = 0; x < 9; ++x) {
                for (int span : {1, 7, 8, 9, 17, 30}) {
                    SCOPED_TRACE((rop == SRCCOPY ? std::string("SRCCOPY") : std::string("SRCINVERT")) + " from " +
                                 std::to_string(sourceX) + " to " + std::to_string(x) + " span " + std::to_string(span));
                    // No initial bits are given, so the bitmap's contents are undefined until
                    // Paint has set every pixel.
                    Canvas source(CreateBitmap(width, 2, 1, 1, nullptr));
                    source.Paint([&](int px, int py) { return sourceBit(px, py) ? kWhite : kBlack; });
                    Canvas destination(CreateBitmap(width, 2, 1, 1, nullptr));
                    destination.Paint([&](int px, int py) { return destinationBit(px, py) ? kWhite : kBlack; });
                    ASSERT_TRUE(BitBlt(destination.dc(), x, 0, span, 2, source.dc(), sourceX, 0, rop));
                    // The whole surface is checked, not just the span: bits that share a byte with
                    // the span's ends must keep their destination value.
                    for (int py = 0; py < 2; ++py)
                        for (int px = 0; px < width; ++px) {
                            // Starts as the untouched destination bit, which is the answer outside
                            // the span and the second operand of SRCINVERT inside it.
                            bool expected = destinationBit(px, py);
                            if (px >= x && px < x + span) {
                                // Maps back to the source column: with sourceX 3 and x 2,
                                // destination pixel 4 comes from source pixel 5.
                                const bool s = sourceBit(px - x + sourceX, py);
                                // For two bools, != is exclusive or, so this is SRCINVERT on one
                                // bit.
                                expected = rop == SRCCOPY ? s : s != expected;
                            }
                            ASSERT_EQ(destination.Pixel(px, py), expected ? kWhite : kBlack) << "at " << px << "," << py;
                        }
                }
            }
        }
    }
}

TEST_F(RasterBlit, OperationsWithoutSourceNeedNoSourceContext) {
    Canvas destination(MakeSection(2, 2, Dib32Rgb()));
    destination.Fill(kDestination);
    // Each call fills one column, so the second must leave the first alone. The checks read row 1
    // to see that the full height was filled.
    EXPECT_TRUE(BitBlt(destination.dc(), 0, 0, 1, 2, nullptr, 0, 0, BLACKNESS));
    EXPECT_TRUE(BitBlt(destination.dc(), 1, 0, 1, 2, nullptr, 0, 0, WHITENESS));
    EXPECT_EQ(destination.Pixel(0, 1), kBlack);
    EXPECT_EQ(destination.Pixel(1, 1), kWhite);
    // SRCCOPY does read a source, so a null source context makes the call fail.
    EXPECT_FALSE(BitBlt(destination.dc(), 0, 0, 2, 2, nullptr, 0, 0, SRCCOPY));
}

// A set bit becomes the destination's background colour and a clear bit its text colour. The
// direction of the copy decides whose colours count: here the destination's, in the opposite
// conversion the source's.
TEST_F(RasterBlit, MonochromeSourceTakesTheDestinationColours) {
    const COLORREF background = RGB(16, 200, 48), text = RGB(248, 8, 64);
    const uint8_t bits[] = {0b10000000, 0};  // pixel 0 set (white), pixel 1 clear (black)
    for (const DibFormat& format : {Dib32Rgb(), Dib24(), Dib16Rgb(), Dib16Fields565(), Dib8(), Dib4()}) {
        SCOPED_TRACE(format.name);
        Canvas source(CreateBitmap(2, 1, 1, 1, bits));
        SetBkColor(source.dc(), RGB(1, 2, 3));  // the source's colours play no part
        SetTextColor(source.dc(), RGB(4, 5, 6));
        Canvas destination(MakeSection(2, 1, format));
        SetBkColor(destination.dc(), background);
        SetTextColor(destination.dc(), text);
        ASSERT_TRUE(BitBlt(destination.dc(), 0, 0, 2, 1, source.dc(), 0, 0, SRCCOPY));
        // The expected colour goes through the same format first, since 16-bit and colour table
        // surfaces may hold only something near the colour asked for.
        EXPECT_EQ(ColourText(destination.Pixel(0, 0)), ColourText(StoredColour(format, background)));
        EXPECT_EQ(ColourText(destination.Pixel(1, 0)), ColourText(StoredColour(format, text)));
    }
}

TEST_F(RasterBlit, ColourSourceBecomesWhiteWhereItMatchesTheSourceBackground) {
    struct Case {
        DibFormat format;
        COLORREF background;
        COLORREF pixels[3];
        int expected[3];
    };
    // The match is exact, not approximate: RGB(1, 2, 4) misses a background of RGB(1, 2, 3) by one
    // step of blue and turns black. White has no special role either: with a black background, the
    // black pixel becomes white and the white one black.
    const Case cases[] = {
        {Dib32Rgb(), RGB(1, 2, 3), {RGB(1, 2, 3), RGB(1, 2, 4), kWhite}, {1, 0, 0}},
        {Dib24(), kBlack, {kWhite, kBlack, RGB(0, 0, 1)}, {0, 1, 0}},
        // 16 bits compare as pixel values: 250 and 255 red are one 5-bit value.
        {Dib16Fields565(), RGB(255, 0, 0), {RGB(250, 0, 0), RGB(255, 0, 0), RGB(0, 0, 255)}, {1, 1, 0}},
        {Dib8(), RGB(0, 255, 0), {RGB(0, 255, 0), RGB(0, 128, 0), RGB(255, 0, 0)}, {1, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format.name);
        Canvas source(MakeSection(3, 1, c.format));
        for (int x = 0; x < 3; ++x) SetPixel(source.dc(), x, 0, c.pixels[x]);
        // Set on the source context, because that is the colour each source pixel is compared with
        // when the destination is monochrome.
        SetBkColor(source.dc(), c.background);
        Canvas mask(CreateBitmap(3, 1, 1, 1, nullptr));
        SetBkColor(mask.dc(), RGB(7, 7, 7));  // the destination's colours play no part
        SetTextColor(mask.dc(), RGB(8, 8, 8));
        ASSERT_TRUE(BitBlt(mask.dc(), 0, 0, 3, 1, source.dc(), 0, 0, SRCCOPY));
        for (int x = 0; x < 3; ++x) EXPECT_EQ(mask.Pixel(x, 0), c.expected[x] ? kWhite : kBlack) << "pixel " << x;
    }
}

// The transparent drawing sequence the library uses: a mask from the image,
// the image's transparent pixels blacked out, the destination cut and painted.
TEST_F(RasterBlit, MaskSequenceLeavesTheTransparentColourOut) {
    const COLORREF red = RGB(255, 0, 0), green = RGB(0, 255, 0), blue = RGB(0, 0, 255);
    Canvas image(MakeSection(3, 1, Dib32Rgb()));
    image.Paint([&](int x, int) { return x == 1 ? green : red; });
    Canvas destination(MakeSection(3, 1, Dib32Rgb()));
    destination.Fill(blue);
    Canvas mask(CreateBitmap(3, 1, 1, 1, nullptr));

    // With red as background, the red pixels 0 and 2 become white in the mask and the green pixel
    // 1 black. This has to come first, as the third step overwrites the red it looks for.
    SetBkColor(image.dc(), red);
    BitBlt(mask.dc(), 0, 0, 3, 1, image.dc(), 0, 0, SRCCOPY);
    // The image is now the destination, so its colours translate the mask: white to black, black
    // to white. SRCAND then blacks out pixels 0 and 2 and keeps green.
    SetBkColor(image.dc(), kBlack);
    SetTextColor(image.dc(), kWhite);
    BitBlt(image.dc(), 0, 0, 3, 1, mask.dc(), 0, 0, SRCAND);
    // The opposite translation keeps blue where the mask is white and cuts a black hole at pixel
    // 1.
    SetBkColor(destination.dc(), kWhite);
    SetTextColor(destination.dc(), kBlack);
    BitBlt(destination.dc(), 0, 0, 3, 1, mask.dc(), 0, 0, SRCAND);
    // One operand is black at every pixel, so SRCPAINT merges them without mixing: blue | black
    // stays blue, and black | green gives green.
    BitBlt(destination.dc(), 0, 0, 3, 1, image.dc(), 0, 0, SRCPAINT);

    EXPECT_EQ(mask.Pixel(0, 0), kWhite);
    EXPECT_EQ(mask.Pixel(1, 0), kBlack);
    EXPECT_EQ(image.Pixel(0, 0), kBlack);
    EXPECT_EQ(destination.Pixel(0, 0), blue);
    EXPECT_EQ(destination.Pixel(1, 0), green);
    EXPECT_EQ(destination.Pixel(2, 0), blue);
}

// A colour per position that every format below keeps distinct.
COLORREF PatternColour(const DibFormat& format, int x, int y) {
    if (format.bitsPerPixel == 1) return (x + 2 * y) % 3 == 0 ? kWhite : kBlack;
    // 5 and 16 share no factor, so up to sixteen neighbours in a row take different palette
    // entries; position (2, 1) takes entry 13.
    if (format.bitsPerPixel <= 8) return kPalette16[static_cast<size_t>(x * 5 + y * 3) % 16];
    // The largest surface painted is 9 x 7, where the channels reach 208, 248 and 136 at the
    // extremes. RGB keeps one byte a channel, so green would wrap from y = 7 on. Red moves by 24
    // and green by 40, enough to change a 5-bit channel at every step.
    return RGB(16 + x * 24, 8 + y * 40, 200 - 8 * x);
}

struct BlitCase {
    const char* name;
    int x, y, width, height, sourceX, sourceY;
};

// Chosen for a 6 x 5 source and a 5 x 4 destination. In "both origins negative", columns 0 and 1
// of the destination map to source columns 0 and 1, but only row 2 maps to a source row, row 0.
// Just two pixels are copied.
const BlitCase kClipCases[] = {
    {"inside", 1, 1, 2, 2, 0, 0},
    {"destination left and top outside", -2, -1, 4, 3, 0, 0},
    {"destination right and bottom outside", 3, 2, 5, 5, 0, 0},
    {"source left and top outside", 0, 0, 4, 4, -2, -1},
    {"source right and bottom outside", 0, 0, 5, 4, 4, 3},
    {"both origins negative", -1, 0, 3, 3, -1, -2},
    {"destination entirely outside", 9, 9, 2, 2, 0, 0},
    {"source entirely outside", 0, 0, 2, 2, -5, 0},
    {"zero width", 0, 0, 0, 3, 0, 0},
};

// Compares the destination with what a clipped copy must give: each pixel
// of the rectangle whose source lies on the source surface is copied, every
// other pixel keeps its colour.
void ExpectClippedCopy(const Canvas& destination, const std::vector<COLORREF>& before,
                       const std::vector<COLORREF>& sourcePixels, int sourceWidth, int sourceHeight, const BlitCase& c) {
    for (int y = 0; y < destination.height(); ++y) {
        for (int x = 0; x < destination.width(); ++x) {
            // Computed in 64 bits so that positions and extents near INT_MAX cannot overflow while
            // the expectation is worked out.
            const int64_t sx = int64_t{x} - c.x + c.sourceX, sy = int64_t{y} - c.y + c.sourceY;
            const bool inRectangle = x >= c.x && y >= c.y && int64_t{x} < int64_t{c.x} + c.width &&
                                     int64_t{y} < int64_t{c.y} + c.height;
            const bool onSource = sx >= 0 && sy >= 0 && sx < sourceWidth && sy < sourceHeight;
            // Both vectors are indexed row by row from the top, so they must come from surfaces of
            // exactly these widths.
            const COLORREF expected = inRectangle && onSource
                                          ? sourcePixels[static_cast<size_t>(sy * sourceWidth + sx)]
                                          : before[static_cast<size_t>(y * destination.width() + x)];
            // A failed ASSERT leaves only this helper; the calling test goes on with its next
            // case.
            ASSERT_EQ(ColourText(destination.Pixel(x, y)), ColourText(expected)) << "at " << x << "," << y;
        }
    }
}

TEST_F(RasterBlit, ClipsAtEveryEdgeOfBothSurfaces) {
    for (const DibFormat& format : AllDibFormats()) {
        for (const BlitCase& c : kClipCases) {
            SCOPED_TRACE(std::string(format.name) + ", " + c.name);
            Canvas source(MakeSection(6, 5, format));
            source.Paint([&](int x, int y) { return PatternColour(format, x, y); });
            Canvas destination(MakeSection(5, 4, format));
            // Swapped and shifted arguments give the destination a pattern unlike the source's, to
            // tell copied pixels from kept ones.
            destination.Paint([&](int x, int y) { return PatternColour(format, y + 1, x); });
            const std::vector<COLORREF> before = destination.Pixels();
            // Success is expected even when nothing is left to copy, as with a zero width or a
            // rectangle wholly outside.
            EXPECT_TRUE(BitBlt(destination.dc(), c.x, c.y, c.width, c.height, source.dc(), c.sourceX, c.sourceY, SRCCOPY));
            ExpectClippedCopy(destination, before, source.Pixels(), 6, 5, c);
        }
    }
}

// GDI on Windows limits coordinates to fewer bits; here any int is clipped.
TEST_F(RasterLayerChoice, HugeExtentsAreClipped) {
    // Starting at -1 shifts the picture by one: destination columns 0 to 4 take source columns 1
    // to 5, and rows 0 to 3 take rows 1 to 4. Every destination pixel is therefore replaced.
    const BlitCase huge{"huge extents", -1, -1, INT_MAX, INT_MAX, 0, 0};
    Canvas source(MakeSection(6, 5, Dib32Rgb()));
    source.Paint([&](int x, int y) { return PatternColour(Dib32Rgb(), x, y); });
    Canvas destination(MakeSection(5, 4, Dib32Rgb()));
    destination.Fill(RGB(1, 2, 3));
    const std::vector<COLORREF> before = destination.Pixels();
    EXPECT_TRUE(BitBlt(destination.dc(), huge.x, huge.y, huge.width, huge.height, source.dc(), 0, 0, SRCCOPY));
    ExpectClippedCopy(destination, before, source.Pixels(), 6, 5, huge);
}

TEST_F(RasterBlit, ClipsBetweenFormatsToo) {
    for (const BlitCase& c : kClipCases) {
        SCOPED_TRACE(c.name);
        Canvas source(MakeSection(6, 5, Dib32Rgb()));
        source.Paint([&](int x, int y) { return PatternColour(Dib32Rgb(), x, y); });
        // Both formats hold eight bits a channel, so the source's pixels can serve as the expected
        // colours without conversion.
        Canvas destination(MakeSection(5, 4, Dib24(), nullptr));
        destination.Fill(RGB(1, 2, 3));
        const std::vector<COLORREF> before = destination.Pixels();
        EXPECT_TRUE(BitBlt(destination.dc(), c.x, c.y, c.width, c.height, source.dc(), c.sourceX, c.sourceY, SRCCOPY));
        ExpectClippedCopy(destination, before, source.Pixels(), 6, 5, c);
    }
}

TEST_F(RasterBlit, OverlappingCopiesWithinOneSurface) {
    struct Shift {
        int dx, dy;
    };
    // The signs cover moves in each direction, since a plain forward copy would read pixels it had
    // already overwritten when moving right or down. A shift of 0, 0 must change nothing.
    const Shift shifts[] = {{1, 1}, {-1, -1}, {2, 0}, {-2, 0}, {0, 1}, {0, -1}, {1, -1}, {-1, 2}, {0, 0}};
    for (const DibFormat& format : {Dib32Rgb(), Dib24(), Dib16Rgb(), Dib8(), Dib4(), Dib1()}) {
        for (const Shift& shift : shifts) {
            SCOPED_TRACE(std::string(format.name) + " shift " + std::to_string(shift.dx) + "," + std::to_string(shift.dy));
            // The block leaves room for shifts of up to two pixels: at most it spans columns 0 to
            // 8 and rows 0 to 6, so nothing is clipped.
            const int width = 9, height = 7, sourceX = 2, sourceY = 2, blockWidth = 5, blockHeight = 3;
            Canvas surface(MakeSection(width, height, format));
            surface.Paint([&](int x, int y) { return PatternColour(format, x, y); });
            // Taken before the copy, because the result must look as if the whole block had been
            // read before any pixel was written.
            const std::vector<COLORREF> before = surface.Pixels();
            ASSERT_TRUE(BitBlt(surface.dc(), sourceX + shift.dx, sourceY + shift.dy, blockWidth, blockHeight, surface.dc(),
                               sourceX, sourceY, SRCCOPY));
            for (int y = 0; y < height; ++y) {
                for (int x = 0; x < width; ++x) {
                    // Position within the moved block. For shift 1, 1, pixel (3, 3) is block
                    // position (0, 0) and expects before[2 * 9 + 2], the old pixel (2, 2).
                    const int bx = x - sourceX - shift.dx, by = y - sourceY - shift.dy;
                    const bool moved = bx >= 0 && by >= 0 && bx < blockWidth && by < blockHeight;
                    const COLORREF expected = moved ? before[static_cast<size_t>((sourceY + by) * width + sourceX + bx)]
                                                    : before[static_cast<size_t>(y * width + x)];
                    ASSERT_EQ(ColourText(surface.Pixel(x, y)), ColourText(expected)) << "at " << x << "," << y;
                }
            }
        }
    }
}

TEST_F(RasterBlit, CopiesConvertBetweenEveryColourFormat) {
    for (const DibFormat& from : AllDibFormats()) {
        if (from.bitsPerPixel == 1) continue;  // the monochrome rules have tests of their own
        for (const DibFormat& to : AllDibFormats()) {
            if (to.bitsPerPixel == 1) continue;
            SCOPED_TRACE(std::string(from.name) + " to " + to.name);
            Canvas source(MakeSection(16, 1, from));
            source.Paint([](int x, int) { return kPalette16[static_cast<size_t>(x)]; });
            Canvas destination(MakeSection(16, 1, to));
            ASSERT_TRUE(BitBlt(destination.dc(), 0, 0, 16, 1, source.dc(), 0, 0, SRCCOPY));
            // A 16-bit colour lands on a colour table by the cell of 5 bits a
            // channel it lies in, which its reduction to 16 bits keeps: the
            // entry of the colour painted, which both tables here hold.
            const bool byCell = from.bitsPerPixel == 16 && to.bitsPerPixel <= 8;
            // Outside the 16-bit to colour table case, the expectation starts from the pixel read
            // back from the source, which may already have been rounded when it was painted.
            for (int x = 0; x < 16; ++x)
                EXPECT_EQ(ColourText(destination.Pixel(x, 0)),
                          ColourText(byCell ? kPalette16[static_cast<size_t>(x)] : StoredColour(to, source.Pixel(x, 0))))
                    << "pixel " << x;
        }
    }
}

TEST_F(RasterLayerChoice, TheScreenIsASurfaceOfItsOwn) {
    ScreenDC screen;
    Canvas picture(MakeSection(3, 2, Dib32Rgb()));
    picture.Paint([](int x, int y) { return RGB(40 * x, 80 * y, 120); });
    ASSERT_TRUE(BitBlt(screen.get(), 10, 20, 3, 2, picture.dc(), 0, 0, SRCCOPY));
    Canvas back(MakeSection(3, 2, Dib32Rgb()));
    ASSERT_TRUE(BitBlt(back.dc(), 0, 0, 3, 2, screen.get(), 10, 20, SRCCOPY));
    // The copy back is compared with what the screen holds, not with the picture, as a screen of
    // lower depth may have rounded the colours on the way in.
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(ColourText(back.Pixel(x, y)), ColourText(StoredColour(Dib32Rgb(), GetPixel(screen.get(), 10 + x, 20 + y))));
}

}  // namespace
}  // namespace zova::test
