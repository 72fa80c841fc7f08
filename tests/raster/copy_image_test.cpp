// CopyImage of bitmaps: plain copies and scaled DIB sections.
#include <initializer_list>
#include <string>
#include <vector>

#include "raster_fixtures.h"
#include "test_support.h"
#include "zova_gdi_guards.h"

namespace zova::test {
namespace {

class RasterCopyImage : public GdiLeakCheck {};

// GetObjectW answers the number of bytes it wrote, so any other count means the handle was no
// bitmap. The expectation does not stop the test: on failure the caller goes on with an all-zero
// description, and its own checks fail as well.
BITMAP Describe(HANDLE bitmap) {
    BITMAP description{};
    EXPECT_EQ(GetObjectW(bitmap, sizeof(description), &description), static_cast<int>(sizeof(description)));
    return description;
}

// On the 3 x 2 bitmaps here the index runs 0, 1, 2 in the top row and 3, 4, 5 in the second, so no
// two pixels share a palette entry and a swapped row or column shows.
COLORREF Pattern(int x, int y) { return kPalette16[static_cast<size_t>(x + 3 * y) % 16]; }

// All pixels of a bitmap as 32-bit values, top row first.
std::vector<uint32_t> AllPixels(HBITMAP bitmap, int width, int height) {
    // The negative height asks for the top row first; with a positive one the vector would start
    // at the bottom row.
    DibInfo info(width, -height, Dib32Rgb());
    std::vector<uint32_t> pixels(static_cast<size_t>(width) * static_cast<size_t>(height), 0xDEADBEEF);
    ScreenDC screen;
    EXPECT_EQ(GetDIBits(screen.get(), bitmap, 0, static_cast<UINT>(height), pixels.data(), info.get(), DIB_RGB_COLORS),
              height);
    return pixels;
}

// The ASSERT lines return from this helper at the first failure, so the depths after it are then
// not tried.
void ExpectPlainCopiesKeepSizeFormatAndPixels(std::initializer_list<UINT> depths) {
    for (UINT depth : depths) {
        SCOPED_TRACE(std::to_string(depth) + " bits");
        BitmapObject original(CreateBitmap(3, 2, 1, depth, nullptr));
        // The pixels go in as a 32-bit DIB, so the bitmap need not be selected anywhere.
        std::vector<uint32_t> pattern;
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 3; ++x) {
                // One bit holds black and white alone, so that depth gets a checkerboard: black,
                // white, black above white, black, white.
                const COLORREF c = depth == 1 ? ((x + y) % 2 ? RGB(255, 255, 255) : 0) : Pattern(x, y);
                // A COLORREF keeps red in its low byte while a 32-bit DIB pixel keeps blue there,
                // so the channels change places: RGB(255, 0, 0) is 0x0000FF and goes in as
                // 0xFF0000.
                pattern.push_back((GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c));
            }
        DibInfo info(3, -2, Dib32Rgb());
        ScreenDC screen;
        ASSERT_EQ(SetDIBits(screen.get(), original.get(), 0, 2, pattern.data(), info.get(), DIB_RGB_COLORS), 2);
        // Zero for width and height, without LR_DEFAULTSIZE, asks for the size of the original.
        BitmapObject copy(static_cast<HBITMAP>(CopyImage(original.get(), IMAGE_BITMAP, 0, 0, 0)));
        ASSERT_TRUE(copy);
        EXPECT_NE(copy.get(), original.get());
        const BITMAP d = Describe(copy.get());
        EXPECT_EQ(d.bmWidth, 3);
        EXPECT_EQ(d.bmHeight, 2);
        EXPECT_EQ(d.bmBitsPixel, depth);
        EXPECT_EQ(d.bmBits, nullptr) << "a device bitmap, not a section";
        // Compared with the original as read back, not with the pattern: a 16-bit bitmap has
        // already lost low bits when SetDIBits stored the pattern, and that loss is the same on
        // both sides.
        EXPECT_EQ(AllPixels(copy.get(), 3, 2), AllPixels(original.get(), 3, 2));
    }
}

TEST_F(RasterCopyImage, PlainCopyKeepsSizeFormatAndPixels) { ExpectPlainCopiesKeepSizeFormatAndPixels({32u, 1u}); }

// Device bitmaps of a depth other than the screen's and monochrome are the
// device's business: Wine's copy of a 24-bit one has 32 bits and black pixels.
TEST_F(RasterLayerChoice, PlainCopyOfAnyDepthKeepsSizeFormatAndPixels) {
    ExpectPlainCopiesKeepSizeFormatAndPixels({24u, 16u});
}

TEST_F(RasterLayerChoice, PlainCopyOfASectionIsADeviceBitmap) {
    HBITMAP sectionHandle = MakeSection(3, 2, Dib8());
    Canvas section(sectionHandle);
    section.Paint(Pattern);
    BitmapObject copy(static_cast<HBITMAP>(CopyImage(sectionHandle, IMAGE_BITMAP, 0, 0, 0)));
    ASSERT_TRUE(copy);
    const BITMAP d = Describe(copy.get());
    EXPECT_EQ(d.bmBits, nullptr);
    ScreenDC screen;
    // The source has 8 bits a pixel, so the copy changes format and the pixel loop below compares
    // colours, not indices.
    EXPECT_EQ(d.bmBitsPixel, GetDeviceCaps(screen.get(), BITSPIXEL)) << "the screen's format";
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) EXPECT_EQ(BitmapPixel(copy.get(), x, y), Pattern(x, y));
}

// Scaling interpolates as StretchBlt does in HALFTONE mode (see
// stretch_test.cpp); the source is separable, red by column and green by row.
TEST_F(RasterCopyImage, SectionOfAGivenSizeHoldsTheSourceScaled) {
    const int red[3] = {0, 90, 240};
    const int green[2] = {0, 200};
    HBITMAP original = CreateBitmap(3, 2, 1, 32, nullptr);
    Canvas source(original);
    source.Paint([&](int x, int y) { return RGB(red[x], green[y], 9); });
    struct Case {
        int width, height;
        std::vector<int> reds, greens;
    };
    // Destination column i samples the source at i * 3 / width. At width 6 column 1 lies at 0.5,
    // giving (0 + 90) / 2 = 45, column 3 at 1.5 gives (90 + 240) / 2 = 165, and column 5 has no
    // right neighbour and repeats 240. At width 2 column 1 again lies at 1.5. Rows work the same
    // way with 2 / height.
    const Case cases[] = {
        {6, 4, {0, 45, 90, 165, 240, 240}, {0, 100, 200, 200}},
        {0, 0, {0, 90, 240}, {0, 200}},
        {3, 4, {0, 90, 240}, {0, 100, 200, 200}},
        {2, 1, {0, 165}, {0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        BitmapObject copy(static_cast<HBITMAP>(CopyImage(original, IMAGE_BITMAP, c.width, c.height, LR_CREATEDIBSECTION)));
        ASSERT_TRUE(copy);
        const BITMAP d = Describe(copy.get());
        EXPECT_NE(d.bmBits, nullptr) << "a DIB section";
        // The expected size comes from the lists because the 0 x 0 case has to answer 3 x 2. Both
        // checks are fatal, since the loops below read pixels by these sizes.
        ASSERT_EQ(d.bmWidth, static_cast<LONG>(c.reds.size()));
        ASSERT_EQ(d.bmHeight, static_cast<LONG>(c.greens.size()));
        for (size_t y = 0; y < c.greens.size(); ++y)
            for (size_t x = 0; x < c.reds.size(); ++x)
                EXPECT_EQ(ColourText(BitmapPixel(copy.get(), static_cast<int>(x), static_cast<int>(y))),
                          ColourText(RGB(c.reds[x], c.greens[y], 9)))
                    << x << "," << y;
    }
}

TEST_F(RasterLayerChoice, MonochromeCopyKeepsOnlyWhite) {
    HBITMAP original = CreateBitmap(3, 1, 1, 32, nullptr);
    Canvas source(original);
    // The near-white pixel tells an exact comparison with white from a brightness threshold, which
    // would turn 250 white too.
    const COLORREF row[3] = {RGB(255, 255, 255), RGB(250, 250, 250), RGB(0, 0, 255)};
    source.Paint([&](int x, int) { return row[x]; });
    BitmapObject copy(static_cast<HBITMAP>(CopyImage(original, IMAGE_BITMAP, 0, 0, LR_MONOCHROME)));
    ASSERT_TRUE(copy);
    EXPECT_EQ(Describe(copy.get()).bmBitsPixel, 1);
    EXPECT_EQ(BitmapPixel(copy.get(), 0, 0), RGB(255, 255, 255));
    EXPECT_EQ(BitmapPixel(copy.get(), 1, 0), RGB(0, 0, 0));
    EXPECT_EQ(BitmapPixel(copy.get(), 2, 0), RGB(0, 0, 0));
}

TEST_F(RasterCopyImage, RefusesWhatItCannotCopy) {
    BitmapObject bitmap(CreateBitmap(2, 2, 1, 32, nullptr));
    BrushObject brush(CreateSolidBrush(RGB(1, 2, 3)));
    EXPECT_EQ(CopyImage(bitmap.get(), 1 /* IMAGE_ICON */, 0, 0, 0), nullptr);
    // Windows documents no answer for a handle of another kind; Wine copies
    // a brush as though it were a bitmap, this layer refuses it.
    if (!RunningOnSystemGdi()) {
        EXPECT_EQ(CopyImage(brush.get(), IMAGE_BITMAP, 0, 0, 0), nullptr);
    }
    EXPECT_EQ(CopyImage(nullptr, IMAGE_BITMAP, 0, 0, 0), nullptr);
    EXPECT_EQ(CopyImage(bitmap.get(), IMAGE_BITMAP, -1, 2, 0), nullptr);
    // At 32 bits a pixel this needs just under 2^64 bytes. Computed in 32 bits the product wraps
    // to 4, so a size check has to come before the multiplication or use a wider type.
    EXPECT_EQ(CopyImage(bitmap.get(), IMAGE_BITMAP, 0x7FFFFFFF, 0x7FFFFFFF, LR_CREATEDIBSECTION), nullptr);
}

}  // namespace
}  // namespace zova::test
