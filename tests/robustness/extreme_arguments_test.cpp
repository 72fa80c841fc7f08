// A host's arguments come from anywhere too: coordinates, sizes, frame
// indices and qualities at the ends of their range reach the drawing and
// saving functions and the raster layer below them unchanged. None may
// crash, overflow or leave anything behind, and the host's context keeps its
// objects and colours.
#include <climits>
#include <vector>

#include <gtest/gtest.h>

#include "gif_writer.h"
#include "test_support.h"
#include "wine_differences.h"
#include "zova.h"

namespace zova::test {
namespace {

// The values meet the edges of 16 and 32 bits. Twice INT_MIN / 2 is exactly INT_MIN and still
// fits, while INT_MAX plus 1 does not, so sums of a position and a size are tried on both sides of
// overflow.
constexpr int kExtremes[] = {0, 1, -1, 7, -7, 65535, -65536, INT_MAX / 2, INT_MIN / 2, INT_MAX, INT_MIN};

// Holds one still picture and one animation of three frames, so that the tests reach both kinds of
// record. The handles start at 0, which lets TearDown run after a SetUp that stopped early.
class ExtremeArguments : public GdiLeakCheck {
protected:
    void SetUp() override {
        GdiLeakCheck::SetUp();
        // Each pixel gets its own colour; the largest parts are 40 * 4 = 160 and 50 * 3 = 150,
        // within a byte.
        still_ = HZOVAFromHBITMAP(MakeBitmap(5, 4, [](int x, int y) { return RGB(40 * x, 50 * y, 90); }));
        ASSERT_GT(still_, 0);
        const GifPalette palette = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}};
        GifWriter writer;
        writer.Header(6, 5, palette);
        for (int frame = 0; frame < 3; ++frame) {
            GifImage image;
            // The 3 x 3 images move one column right per frame inside the 6 x 5 screen; the last
            // covers columns 2 to 4.
            image.left = frame;
            image.width = 3;
            image.height = 3;
            image.pixels = FilledIndices(3, 3, static_cast<uint8_t>(frame));
            writer.GraphicControl(1, frame == 1, 2, 1).Image(image);
        }
        WriteFileBytes(dir_.file("animation.gif"), writer.Trailer().bytes());
        animation_ = ZOVA_LoadPictureFile(dir_.wideFile("animation.gif").c_str());
        ASSERT_GT(animation_, 0);
        // The tests below rely on this count: index 1 is a valid frame and 3 is the first one past
        // the end.
        ASSERT_EQ(ZOVA_GetFrameCount(animation_), 3);
    }
    void TearDown() override {
        // Both pictures must be gone before the base class checks the GDI count. A failed load
        // leaves 0 or a negative value, which is not freed.
        if (still_ > 0) ZOVA_FreePicture(still_);
        if (animation_ > 0) ZOVA_FreePicture(animation_);
        GdiLeakCheck::TearDown();
    }

    // The host's canvas must come back with the same bitmap selected and the same colours.
    void ExpectHostUnchanged(const Canvas& canvas, COLORREF background, COLORREF text, int a, int b) {
        // The numbers a and b only label a failure with the pair of arguments that caused it.
        EXPECT_EQ(GetCurrentObject(canvas.dc(), OBJ_BITMAP), static_cast<HGDIOBJ>(canvas.bitmap())) << a << ", " << b;
        EXPECT_EQ(GetBkColor(canvas.dc()), background) << a << ", " << b;
        EXPECT_EQ(GetTextColor(canvas.dc()), text) << a << ", " << b;
    }

    TempDir dir_;
    HZOVA still_ = 0;
    HZOVA animation_ = 0;
};

TEST_F(ExtremeArguments, DrawingAtTheEndsOfTheRangeIsHarmless) {
    if (RunningUnderWine()) GTEST_SKIP() << wine::kStretchBltDiesOnExtremeArguments;
    Canvas canvas(16, 12, RGB(1, 2, 3));
    const COLORREF background = RGB(10, 20, 30);
    const COLORREF text = RGB(200, 100, 50);
    // Neither colour is the default of a new context, white behind black, so a function that reset
    // the colours instead of restoring them would be noticed.
    SetBkColor(canvas.dc(), background);
    SetTextColor(canvas.dc(), text);
    HDC dc = canvas.dc();
    // Two pictures, 11 * 11 pairs and nine calls give 2178 draws. Each returns 0 whatever its
    // arguments, so what counts is that the calls return and that the context is unchanged after
    // each pair.
    for (HZOVA picture : {still_, animation_}) {
        for (int a : kExtremes) {
            for (int b : kExtremes) {
                // Positions a, sizes b; then the other way round.
                EXPECT_EQ(ZOVA_Draw(dc, a, a, b, b, picture, a, b), 0);
                EXPECT_EQ(ZOVA_Draw(dc, b, a, a, b, picture, b, a), 0);
                EXPECT_EQ(ZOVA_DrawStretch(dc, a, b, b, a, picture, b, a, a, b), 0);
                EXPECT_EQ(ZOVA_DrawStretch(dc, 0, 0, 16, 12, picture, a, a, b, b), 0);
                EXPECT_EQ(ZOVA_DrawStretch(dc, a, a, b, b, picture, 0, 0, 5, 4), 0);
                // Here a is also the frame index, so most rounds ask for a frame that does not
                // exist; the next call keeps to frame 1 and varies only the source position.
                EXPECT_EQ(ZOVA_DrawFrame(dc, a, b, b, a, picture, a, a, b), 0);
                EXPECT_EQ(ZOVA_DrawFrame(dc, 0, 0, 16, 12, picture, 1, a, b), 0);
                EXPECT_EQ(ZOVA_DrawTransparent(dc, a, b, b, a, picture, a, b, ZOVA_TOP_LEFT_COLOUR), 0);
                // The cast turns -1 into 0xFFFFFFFF, so colours with bits above the 24 of an RGB
                // value are tried too.
                EXPECT_EQ(ZOVA_DrawTransparent(dc, 0, 0, b, b, picture, a, a, static_cast<COLORREF>(a)), 0);
                ExpectHostUnchanged(canvas, background, text, a, b);
            }
        }
    }
}

TEST_F(ExtremeArguments, FrameIndicesAtTheEndsOfTheRangeAnswerNothing) {
    for (int frame : {INT_MIN, -1, 3, INT_MAX}) {
        EXPECT_EQ(ZOVA_GetBitmap(animation_, frame), nullptr) << frame;
        EXPECT_EQ(ZOVA_GetFrameDelayTime(animation_, frame), -1) << frame;
        EXPECT_EQ(ZOVA_GetFrameDelayTime(still_, frame), -1) << frame;
        EXPECT_NE(ZOVA_GetBitmap(still_, frame), nullptr) << "a still picture has one bitmap for every frame";
    }
    for (HZOVA handle : {INT_MIN, -1, 0, INT_MAX}) {
        // Filled beforehand with values no picture here has, to show that a failed query leaves
        // the caller's structure untouched.
        SIZE size{123, 456};
        EXPECT_EQ(ZOVA_GetPictureSize(handle, &size), 0);
        EXPECT_EQ(size.cx, 123);
        EXPECT_EQ(ZOVA_GetBitmap(handle, 0), nullptr);
        EXPECT_EQ(ZOVA_FreePicture(handle), 0);
    }
}

TEST_F(ExtremeArguments, JpegQualityAtTheEndsOfTheRangeStillWritesAFile) {
    // Values on both sides of the usual percentage scale. Every round saves to the same path, so
    // from the second on an existing file is replaced.
    for (int quality : {INT_MIN, -1, 0, 101, INT_MAX}) {
        const WideString path = dir_.wideFile("quality.jpg");
        EXPECT_EQ(ZOVA_SaveJpegFile(still_, path.c_str(), quality), 1) << quality;
        EXPECT_FALSE(ReadFileBytes(dir_.file("quality.jpg")).empty()) << quality;
    }
}

}  // namespace
}  // namespace zova::test
