// AlphaBlend: the arithmetic on known pixels, the source pixels a stretch
// takes, what it returns and refuses, and that threads blending between the
// same bitmaps in opposite directions go on side by side. The values are
// what Windows' GDI gives, as Wine shows it; the differential table
// (differential_alpha_blend.cpp) compares whole results across formats.
#include <atomic>
#include <cstdio>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "raster_fixtures.h"
#include "test_support.h"

namespace zova::test {
namespace {

class RasterAlphaBlend : public GdiLeakCheck {};

constexpr BLENDFUNCTION Blend(BYTE constantAlpha, BYTE format) {
    return BLENDFUNCTION{AC_SRC_OVER, 0, constantAlpha, format};
}
constexpr BLENDFUNCTION kPerPixel = Blend(255, AC_SRC_ALPHA);

// A 32-bit top-down section whose pixel words the test reads and writes.
class Section32 {
public:
    Section32(int width, int height) : width_(width) {
        void* bits = nullptr;
        canvas_ = std::make_unique<Canvas>(MakeSection(width, -height, Dib32Rgb(), &bits));
        pixels_ = static_cast<uint32_t*>(bits);
    }
    HDC dc() const { return canvas_->dc(); }
    uint32_t& at(int x, int y = 0) {
        GdiFlush();
        return pixels_[y * width_ + x];
    }

private:
    int width_;
    std::unique_ptr<Canvas> canvas_;
    uint32_t* pixels_ = nullptr;
};

std::string Hex(uint32_t value) {
    char text[12];
    std::snprintf(text, sizeof(text), "%08X", static_cast<unsigned>(value));
    return text;
}

// One source pixel onto one destination pixel; the word left there.
uint32_t BlendPixel(uint32_t source, uint32_t destination, const BLENDFUNCTION& blend) {
    Section32 from(1, 1), to(1, 1);
    from.at(0) = source;
    to.at(0) = destination;
    EXPECT_TRUE(AlphaBlend(to.dc(), 0, 0, 1, 1, from.dc(), 0, 0, 1, 1, blend));
    return to.at(0);
}

TEST_F(RasterAlphaBlend, BlendsPixelsAsTheSystemRoundsThem) {
    struct Case {
        const char* what;
        uint32_t source, destination;
        BLENDFUNCTION blend;
        uint32_t expected;
    };
    // Pixels are alpha, red, green, blue from the high byte down.
    const Case cases[] = {
        // s + round(d * (255 - sa) / 255) in every channel, alpha included.
        {"half alpha over", 0x80402010, 0x80604020, kPerPixel, 0xC0704020},
        {"100 * 127 / 255 = 49.8 rounds up", 0x80000000, 0x00646464, kPerPixel, 0x80323232},
        {"1 * 127 / 255 = 0.498 rounds down", 0x80000000, 0x01010101, kPerPixel, 0x80000000},
        {"opaque replaces", 0xFF112233, 0x80604020, kPerPixel, 0xFF112233},
        {"empty leaves", 0x00000000, 0x80604020, kPerPixel, 0x80604020},
        // Colour bytes above their alpha: sums past 255 keep their low byte
        // and carry their ninth bit into the lowest bit of the next channel.
        {"alpha 0 with colour adds", 0x00102030, 0x80604020, kPerPixel, 0x80706050},
        {"red past 255 sets alpha's lowest bit", 0x40FF8020, 0x80604020, kPerPixel, 0xA147B038},
        {"blue past 255 sets green's lowest bit", 0x000000FF, 0x00000002, kPerPixel, 0x00000101},
        {"green past 255 ORs into an odd red", 0x0000FF00, 0x00010100, kPerPixel, 0x00010000},
        // round((s * c + d * (255 - c)) / 255) in every channel.
        {"constant 128", 0x80402010, 0x80604020, Blend(128, 0), 0x80503018},
        {"constant 255 copies alpha too", 0x12345678, 0x80604020, Blend(255, 0), 0x12345678},
        {"constant 0 leaves", 0x12345678, 0x80604020, Blend(0, 0), 0x80604020},
        {"constant 1", 0xFFFFFFFF, 0x00000000, Blend(1, 0), 0x01010101},
        // The constant first scales the whole source, then it lies over.
        {"per-pixel and constant 128", 0x40FF8020, 0x80604020, Blend(128, AC_SRC_ALPHA), 0x90D4782C},
        {"per-pixel and constant 0 leaves", 0xFF112233, 0x80604020, Blend(0, AC_SRC_ALPHA), 0x80604020},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Hex(BlendPixel(c.source, c.destination, c.blend)), Hex(c.expected)) << c.what;
}

TEST_F(RasterAlphaBlend, BlendsRowsOfEveryLengthAlike) {
    // Pixels go four at a time where they can: every length and offset must
    // give what each pixel gives alone.
    constexpr int kWidth = 23;
    const uint32_t sources[] = {0x80402010, 0xFF112233, 0x00000000, 0x40FF8020, 0x00102030, 0x7F7F7F7F, 0x01000000};
    const uint32_t destination = 0x80604020;
    for (const BLENDFUNCTION& blend : {kPerPixel, Blend(128, 0), Blend(200, AC_SRC_ALPHA)}) {
        std::vector<uint32_t> alone;
        for (uint32_t source : sources) alone.push_back(BlendPixel(source, destination, blend));
        Section32 from(kWidth, 1), to(kWidth, 1);
        for (int x = 0; x < kWidth; ++x) from.at(x) = sources[x % std::size(sources)];
        for (int first = 0; first < 4; ++first)
            for (int count = 1; first + count <= kWidth; count += 3) {
                for (int x = 0; x < kWidth; ++x) to.at(x) = destination;
                ASSERT_TRUE(AlphaBlend(to.dc(), first, 0, count, 1, from.dc(), first, 0, count, 1, blend));
                for (int x = 0; x < kWidth; ++x) {
                    const bool blended = x >= first && x < first + count;
                    ASSERT_EQ(Hex(to.at(x)), Hex(blended ? alone[x % std::size(sources)] : destination))
                        << "pixel " << x << " of " << count << " from " << first;
                }
            }
    }
}

TEST_F(RasterAlphaBlend, BlendsInTheColoursOfOtherDestinations) {
    // A 24-bit destination: the colour channels as at 32 bits, nowhere for
    // the alpha.
    Section32 from(1, 1);
    from.at(0) = 0x80402010;
    Canvas to24(MakeSection(1, 1, Dib24()));
    SetPixel(to24.dc(), 0, 0, RGB(0x60, 0x40, 0x20));
    EXPECT_TRUE(AlphaBlend(to24.dc(), 0, 0, 1, 1, from.dc(), 0, 0, 1, 1, kPerPixel));
    EXPECT_EQ(Hex(to24.Pixel(0, 0)), Hex(RGB(0x70, 0x40, 0x20)));
    // A 5-6-5 destination: its channels widened to 8 bits (0x10 of 5 bits is
    // 0x84), blended, and cut back to their top bits.
    Canvas to565(MakeSection(1, 1, Dib16Fields565()));
    SetPixel(to565.dc(), 0, 0, RGB(0x84, 0x82, 0x84));
    from.at(0) = 0x80200000;
    EXPECT_TRUE(AlphaBlend(to565.dc(), 0, 0, 1, 1, from.dc(), 0, 0, 1, 1, kPerPixel));
    // Red 0x20 + round(0x84 * 127 / 255) = 0x62, green round(0x82 * 127 / 255) = 0x41, blue 0x42; kept as
    // 12, 16 and 8, which read back as 0x63, 0x41 and 0x42.
    EXPECT_EQ(Hex(to565.Pixel(0, 0)), Hex(RGB(0x63, 0x41, 0x42)));
}

TEST_F(RasterAlphaBlend, ASourceWithoutAlphaIsOpaqueColour) {
    // A 24-bit source blends as colours of alpha 255, under the constant alpha.
    Canvas from(MakeSection(1, 1, Dib24()));
    SetPixel(from.dc(), 0, 0, RGB(0x40, 0x20, 0x10));
    Section32 to(1, 1);
    to.at(0) = 0x80604020;
    EXPECT_TRUE(AlphaBlend(to.dc(), 0, 0, 1, 1, from.dc(), 0, 0, 1, 1, Blend(128, 0)));
    EXPECT_EQ(Hex(to.at(0)), Hex(0xC0503018));
    // A monochrome bitmap gives black and white, whatever the contexts' text
    // and background colours.
    const uint8_t bits[2] = {0x40, 0};  // pixel 1 set
    Canvas mono(CreateBitmap(2, 1, 1, 1, bits));
    SetTextColor(mono.dc(), RGB(1, 2, 3));
    SetBkColor(mono.dc(), RGB(4, 5, 6));
    Section32 onto(2, 1);
    SetTextColor(onto.dc(), RGB(7, 8, 9));
    SetBkColor(onto.dc(), RGB(10, 11, 12));
    EXPECT_TRUE(AlphaBlend(onto.dc(), 0, 0, 2, 1, mono.dc(), 0, 0, 2, 1, Blend(255, 0)));
    EXPECT_EQ(Hex(onto.at(0)), Hex(0xFF000000));
    EXPECT_EQ(Hex(onto.at(1)), Hex(0xFFFFFFFF));
}

// Which source pixel each destination pixel of a one-pixel-thick stretch
// takes, by index, whatever the destination's stretch mode.
std::string Stretched(bool row, int sourceSize, int destinationSize, int mode) {
    Section32 from(row ? sourceSize : 1, row ? 1 : sourceSize);
    for (int i = 0; i < sourceSize; ++i) from.at(row ? i : 0, row ? 0 : i) = 0xFF000000u | static_cast<uint32_t>(i);
    Section32 to(row ? destinationSize : 1, row ? 1 : destinationSize);
    SetStretchBltMode(to.dc(), mode);
    EXPECT_TRUE(AlphaBlend(to.dc(), 0, 0, row ? destinationSize : 1, row ? 1 : destinationSize, from.dc(), 0, 0,
                           row ? sourceSize : 1, row ? 1 : sourceSize, kPerPixel));
    std::string taken;
    for (int i = 0; i < destinationSize; ++i)
        taken += (i ? " " : "") + std::to_string(to.at(row ? i : 0, row ? 0 : i) & 0xFF);
    return taken;
}

TEST_F(RasterAlphaBlend, StretchesTakeOnePixelAsColourOnColourDoes) {
    struct Case {
        bool row;
        int sourceSize, destinationSize;
        const char* expected;
    };
    // The pixel under each destination pixel's centre when growing; when
    // shrinking, of the run whose centres fall into it, the last along a
    // row and the first down a column. A single pixel takes from the whole
    // run (StretchBlt's leaves the last pixel out).
    const Case cases[] = {
        {true, 5, 12, "0 0 1 1 1 2 2 3 3 3 4 4"},
        {false, 5, 12, "0 0 1 1 1 2 2 3 3 3 4 4"},
        {true, 6, 12, "0 0 1 1 2 2 3 3 4 4 5 5"},
        {true, 8, 3, "2 4 7"},
        {false, 8, 3, "0 3 5"},
        {true, 4, 1, "3"},
        {false, 4, 1, "0"},
    };
    for (const Case& c : cases)
        for (int mode : {COLORONCOLOR, HALFTONE, BLACKONWHITE})
            EXPECT_EQ(Stretched(c.row, c.sourceSize, c.destinationSize, mode), c.expected)
                << (c.row ? "row " : "column ") << c.sourceSize << " to " << c.destinationSize << ", mode " << mode;
}

TEST_F(RasterAlphaBlend, ClipsTheDestinationAndKeepsTheMapping) {
    Section32 from(4, 1);
    for (int i = 0; i < 4; ++i) from.at(i) = 0xFF000000u | static_cast<uint32_t>(i + 1);
    Section32 to(5, 1);
    for (int i = 0; i < 5; ++i) to.at(i) = 0;
    // 4 pixels onto 8 from x -3: the visible 5 are walk pixels 3 to 7.
    EXPECT_TRUE(AlphaBlend(to.dc(), -3, 0, 8, 1, from.dc(), 0, 0, 4, 1, kPerPixel));
    std::string taken;
    for (int i = 0; i < 5; ++i) taken += std::to_string(to.at(i) & 0xFF);
    EXPECT_EQ(taken, "23344");
}

TEST_F(RasterAlphaBlend, StretchesOfAnyWidthClipToTheDestination) {
    if (RunningUnderWine()) GTEST_SKIP() << wine::kAlphaBlendDropsStretchesPastTheIntRange;
    Section32 from(4, 1);
    for (int i = 0; i < 4; ++i) from.at(i) = 0xFF000000u | static_cast<uint32_t>(i + 1);
    Section32 to(12, 1);
    for (int width : {1 << 29, 1 << 30, 0x7FFFFFFF})
        for (int x : {0, -3}) {
            for (int i = 0; i < 12; ++i) to.at(i) = 0;
            EXPECT_TRUE(AlphaBlend(to.dc(), x, 0, width, 1, from.dc(), 0, 0, 4, 1, Blend(255, 0)));
            // Each source pixel covers a quarter of the width: the visible
            // twelve all take the first.
            for (int i = 0; i < 12; ++i) EXPECT_EQ(Hex(to.at(i)), Hex(0xFF000001)) << width << " from " << x << ", pixel " << i;
        }
}

TEST_F(RasterAlphaBlend, BlendsOntoAndFromTheScreen) {
    if (RunningUnderWine()) GTEST_SKIP() << wine::kAlphaBlendRefusesTheScreen;
    HDC screen = GetDC(nullptr);
    Section32 from(2, 1), to(2, 1);
    from.at(0) = 0x80402010;
    from.at(1) = 0xFF112233;
    // Opaque white on the screen, then the source over it, then back.
    Canvas white(MakeSection(2, 1, Dib32Rgb()));
    white.Fill(RGB(255, 255, 255));
    EXPECT_TRUE(BitBlt(screen, 0, 0, 2, 1, white.dc(), 0, 0, SRCCOPY));
    EXPECT_TRUE(AlphaBlend(screen, 0, 0, 2, 1, from.dc(), 0, 0, 2, 1, kPerPixel));
    to.at(0) = to.at(1) = 0;
    EXPECT_TRUE(AlphaBlend(to.dc(), 0, 0, 2, 1, screen, 0, 0, 2, 1, Blend(255, 0)));
    // White's fourth byte is 0 here: 0x80 + round(0 * 127 / 255).
    EXPECT_EQ(Hex(to.at(0) & 0xFFFFFF), Hex(0xBF9F8F));
    EXPECT_EQ(Hex(to.at(1) & 0xFFFFFF), Hex(0x112233));
    ReleaseDC(nullptr, screen);
}

TEST_F(RasterAlphaBlend, RefusesWhatTheSystemRefuses) {
    Section32 from(8, 4), to(12, 6);
    Canvas from24(MakeSection(8, 4, Dib24()));
    struct Case {
        const char* what;
        int x, y, width, height;
        bool fromTwentyFourBits;
        int sourceX, sourceY, sourceWidth, sourceHeight;
        BLENDFUNCTION blend;
        BOOL expected;
    };
    const Case cases[] = {
        {"mirrored destination", 5, 1, -4, 2, false, 2, 1, 4, 2, kPerPixel, FALSE},
        {"mirrored destination rows", 1, 3, 4, -2, false, 2, 1, 4, 2, kPerPixel, FALSE},
        {"mirrored source", 1, 1, 4, 2, false, 6, 1, -4, 2, kPerPixel, FALSE},
        {"mirrored source rows", 1, 1, 4, 2, false, 2, 3, 4, -2, kPerPixel, FALSE},
        {"mirrored on both sides", 5, 1, -4, 2, false, 6, 1, -4, 2, kPerPixel, FALSE},
        {"source left of the bitmap", 1, 1, 4, 2, false, -1, 1, 4, 2, kPerPixel, FALSE},
        {"source above the bitmap", 1, 1, 4, 2, false, 2, -1, 4, 2, kPerPixel, FALSE},
        {"source beyond the right edge", 1, 1, 4, 2, false, 5, 1, 4, 2, kPerPixel, FALSE},
        {"source beyond the bottom edge", 1, 1, 4, 2, false, 2, 3, 4, 2, kPerPixel, FALSE},
        {"empty source starting beyond the edge", 1, 1, 4, 2, false, 9, 1, 0, 2, kPerPixel, FALSE},
        {"empty destination with the source outside", 1, 1, 0, 2, false, 20, 1, 4, 2, kPerPixel, FALSE},
        {"per-pixel alpha from 24 bits", 1, 1, 4, 2, true, 2, 1, 4, 2, kPerPixel, FALSE},
        {"source up to the right edge", 1, 1, 4, 2, false, 4, 1, 4, 2, kPerPixel, TRUE},
        {"empty source at the edge", 1, 1, 4, 2, false, 8, 1, 0, 2, kPerPixel, TRUE},
        {"empty destination", 1, 1, 0, 2, false, 2, 1, 4, 2, kPerPixel, TRUE},
        {"destination off the bitmap, per-pixel alpha from 24 bits", 40, 1, 4, 2, true, 2, 1, 4, 2, kPerPixel, TRUE},
        {"BlendOp 1 and BlendFlags 1 are ignored", 1, 1, 4, 2, false, 2, 1, 4, 2, {1, 1, 255, AC_SRC_ALPHA}, TRUE},
        {"constant alpha from 24 bits", 1, 1, 4, 2, true, 2, 1, 4, 2, Blend(128, 0), TRUE},
    };
    for (const Case& c : cases) {
        SetLastError(ERROR_SUCCESS);
        const BOOL result = AlphaBlend(to.dc(), c.x, c.y, c.width, c.height, c.fromTwentyFourBits ? from24.dc() : from.dc(),
                                       c.sourceX, c.sourceY, c.sourceWidth, c.sourceHeight, c.blend);
        EXPECT_EQ(result, c.expected) << c.what;
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(c.expected ? ERROR_SUCCESS : ERROR_INVALID_PARAMETER)) << c.what;
    }
}

TEST_F(RasterAlphaBlend, RefusesOverlapWithinOneBitmapAndLeavesItAlone) {
    Section32 canvas(12, 2);
    for (int x = 0; x < 12; ++x) canvas.at(x) = 0x80000000u | static_cast<uint32_t>(x);
    // Apart: drawn. Sharing one pixel, also when stretched onto it, or when
    // the overlap is on the destination's part that lies off the bitmap's
    // left edge: refused, nothing drawn.
    EXPECT_TRUE(AlphaBlend(canvas.dc(), 4, 0, 4, 1, canvas.dc(), 0, 0, 4, 1, Blend(255, 0)));
    EXPECT_EQ(Hex(canvas.at(4)), Hex(0x80000000));
    EXPECT_EQ(Hex(canvas.at(7)), Hex(0x80000003));
    for (int x = 0; x < 12; ++x) canvas.at(x) = 0x80000000u | static_cast<uint32_t>(x);
    SetLastError(ERROR_SUCCESS);
    EXPECT_FALSE(AlphaBlend(canvas.dc(), 3, 0, 4, 1, canvas.dc(), 0, 0, 4, 1, Blend(255, 0)));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    EXPECT_FALSE(AlphaBlend(canvas.dc(), 3, 0, 8, 1, canvas.dc(), 0, 0, 4, 1, Blend(255, 0)));
    EXPECT_FALSE(AlphaBlend(canvas.dc(), -3, 0, 4, 1, canvas.dc(), 0, 0, 4, 1, Blend(255, 0)));
    // Other rows of the same columns are apart.
    EXPECT_TRUE(AlphaBlend(canvas.dc(), 0, 1, 4, 1, canvas.dc(), 0, 0, 4, 1, Blend(255, 0)));
    for (int x = 0; x < 12; ++x) EXPECT_EQ(Hex(canvas.at(x)), Hex(0x80000000u | static_cast<uint32_t>(x))) << x;
}

TEST_F(RasterAlphaBlend, RefusesUnknownContexts) {
    Section32 pixels(2, 2);
    HDC deleted = CreateCompatibleDC(nullptr);
    DeleteDC(deleted);
    EXPECT_FALSE(AlphaBlend(nullptr, 0, 0, 1, 1, pixels.dc(), 0, 0, 1, 1, kPerPixel));
    EXPECT_FALSE(AlphaBlend(pixels.dc(), 0, 0, 1, 1, nullptr, 0, 0, 1, 1, kPerPixel));
    EXPECT_FALSE(AlphaBlend(pixels.dc(), 0, 0, 1, 1, deleted, 0, 0, 1, 1, kPerPixel));
}

TEST_F(RasterAlphaBlend, LeavesTheLastErrorAloneOnSuccess) {
    Section32 from(1, 1), to(1, 1);
    SetLastError(1234);
    EXPECT_TRUE(AlphaBlend(to.dc(), 0, 0, 1, 1, from.dc(), 0, 0, 1, 1, kPerPixel));
    EXPECT_EQ(GetLastError(), 1234u);
}

// Windows leaves a device context to one thread at a time (Wine's refuses
// blends from a context another thread is drawing with); this layer lets
// threads share them.
class RasterAlphaBlendChoice : public RasterLayerChoice {};

TEST_F(RasterAlphaBlendChoice, ThreadsBlendBetweenTheSameBitmapsBothWays) {
    // Two threads each blend one bitmap onto the other, in opposite
    // directions, many times: neither may wait for the other for good, and
    // each blend sees whole pixels (a destination word is either as it was
    // or blended, never torn).
    constexpr int kSize = 64, kRounds = 2000;
    Section32 first(kSize, kSize), second(kSize, kSize);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            first.at(x, y) = 0xFF102030;
            second.at(x, y) = 0xFF405060;
        }
    std::atomic<int> failures{0};
    const auto blendRounds = [&](HDC to, HDC from) {
        for (int round = 0; round < kRounds; ++round)
            if (!AlphaBlend(to, 0, 0, kSize, kSize, from, 0, 0, kSize, kSize, kPerPixel)) ++failures;
    };
    std::thread forwards(blendRounds, second.dc(), first.dc());
    std::thread backwards(blendRounds, first.dc(), second.dc());
    forwards.join();
    backwards.join();
    EXPECT_EQ(failures.load(), 0);
    // Both are opaque copies of one another's pixels, so every pixel of
    // either is one of the two colours.
    for (Section32* section : {&first, &second})
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x) {
                const uint32_t pixel = section->at(x, y);
                ASSERT_TRUE(pixel == 0xFF102030 || pixel == 0xFF405060) << Hex(pixel);
            }
}

}  // namespace
}  // namespace zova::test
