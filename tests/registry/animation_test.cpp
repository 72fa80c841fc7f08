// Pictures with frames, registered the way the GIF loader hands them over: a
// main bitmap that copies frame 0, and one bitmap and one delay per frame.
#include <utility>
#include <vector>

#include "screen_colour.h"
#include "bmp_reader.h"
#include "registry/picture_registration.h"
#include "test_support.h"

namespace {

using zova::test::Canvas;

// Registers one five-frame picture for each test and checks what the ZOVA_ calls answer, draw,
// save and delete for it. SetUp notes the raw bitmap handles before ownership moves into the
// registration, so tests can compare handles and see whether they outlive the picture. Expected
// pixels come from FrameColour, which also painted the bitmaps, passed through ScreenColour.
// TearDown frees the picture, so a test that frees it first must zero picture_.
constexpr int kWidth = 3;
constexpr int kHeight = 2;
constexpr int kFrames = 5;
// Frame 2 has a delay of 0, which must come back as 0 and stay distinct from the -1 given for a
// frame out of range.
constexpr int kDelays[kFrames] = {100, 40, 0, 250, 70};
constexpr COLORREF kCanvasFill = RGB(7, 7, 7);

// Each frame has its own pattern; the main bitmap repeats frame 0.
COLORREF FrameColour(int frame, int x, int y) { return RGB(40 * frame + 10, 60 * x + 5, 100 * y + 20); }

// GetObjectW returns the number of bytes it stored, and 0 for a handle that no longer names an
// object. Windows can reuse a deleted handle's value, so ask before creating more GDI objects.
bool IsBitmap(HBITMAP bitmap) {
    BITMAP description{};
    return GetObjectW(bitmap, sizeof(description), &description) == sizeof(description);
}

class Animation : public zova::test::GdiLeakCheck {
protected:
    void SetUp() override {
        GdiLeakCheck::SetUp();
        zova::DecodedPicture decoded;
        decoded.bitmap.reset(zova::test::MakeBitmap(kWidth, kHeight, [](int x, int y) { return FrameColour(0, x, y); }));
        for (int frame = 0; frame < kFrames; ++frame) {
            // The next emplace_back may move the vector's storage, so this reference is good for
            // one pass only.
            zova::DecodedFrame& added = decoded.frames.emplace_back();
            added.bitmap.reset(
                zova::test::MakeBitmap(kWidth, kHeight, [frame](int x, int y) { return FrameColour(frame, x, y); }));
            added.delay = kDelays[frame];
            bitmaps_.push_back(added.bitmap.get());
        }
        // Goes last, so that bitmaps_[frame] matches the frame number and bitmaps_[kFrames] is the
        // main bitmap.
        bitmaps_.push_back(decoded.bitmap.get());
        decoded.width = kWidth;
        decoded.height = kHeight;
        picture_ = zova::RegisterDecodedPicture(std::move(decoded));
        // A fatal failure here skips the test body, but TearDown still runs.
        ASSERT_GT(picture_, 0);
    }
    void TearDown() override {
        ZOVA_FreePicture(picture_);
        GdiLeakCheck::TearDown();
    }

    // Draws frame `frame` (or, with -1, the picture with ZOVA_Draw) and checks the pixels.
    void ExpectDrawn(const Canvas& canvas, int frame, const char* what) {
        for (int y = 0; y < canvas.height(); ++y)
            for (int x = 0; x < canvas.width(); ++x) {
                // With the picture at (1, 1), a border around it must keep the fill. On a 5 by 4
                // canvas, pixel (3, 2) is the picture's last pixel (2, 1), while (4, 2) is border.
                const bool inside = x >= 1 && y >= 1 && x < 1 + kWidth && y < 1 + kHeight;
                const COLORREF want = zova::test::ScreenColour(inside ? FrameColour(frame, x - 1, y - 1) : kCanvasFill);
                EXPECT_EQ(canvas.Pixel(x, y), want) << what << " at (" << x << ", " << y << ")";
            }
    }

    HZOVA picture_ = 0;
    std::vector<HBITMAP> bitmaps_;  // frames 0..4, then the main bitmap
};

TEST_F(Animation, AnswersForEveryFrameAndNoneBeyond) {
    EXPECT_EQ(ZOVA_GetFrameCount(picture_), kFrames);
    for (int frame = 0; frame < kFrames; ++frame) {
        EXPECT_EQ(ZOVA_GetFrameDelayTime(picture_, frame), kDelays[frame]) << frame;
        EXPECT_EQ(ZOVA_GetBitmap(picture_, frame), bitmaps_[frame]) << frame;
    }
    // Frame 0's bitmap, not the main bitmap: an equal but distinct copy.
    EXPECT_NE(ZOVA_GetBitmap(picture_, 0), bitmaps_[kFrames]);
    for (int frame : {kFrames, -1, 1000}) {
        EXPECT_EQ(ZOVA_GetBitmap(picture_, frame), nullptr) << frame;
        EXPECT_EQ(ZOVA_GetFrameDelayTime(picture_, frame), -1) << frame;
    }
}

TEST_F(Animation, DrawFrameDrawsEachFrameExactly) {
    for (int frame = 0; frame < kFrames; ++frame) {
        Canvas canvas(5, 4, kCanvasFill);
        EXPECT_EQ(ZOVA_DrawFrame(canvas.dc(), 1, 1, kWidth, kHeight, picture_, frame, 0, 0), 0);
        ExpectDrawn(canvas, frame, "frame");
    }
}

TEST_F(Animation, DrawAndFrameZeroDrawTheSamePixelsFromTwoBitmaps) {
    Canvas drawn(5, 4, kCanvasFill);
    Canvas frameZero(5, 4, kCanvasFill);
    ZOVA_Draw(drawn.dc(), 1, 1, kWidth, kHeight, picture_, 0, 0);
    ZOVA_DrawFrame(frameZero.dc(), 1, 1, kWidth, kHeight, picture_, 0, 0, 0);
    ExpectDrawn(drawn, 0, "ZOVA_Draw");
    ExpectDrawn(frameZero, 0, "ZOVA_DrawFrame 0");
}

TEST_F(Animation, FramesOutsideTheRangeDrawNothing) {
    for (int frame : {kFrames, kFrames + 1, -1, 0x7FFFFFFF, static_cast<int>(0x80000000u)}) {
        Canvas canvas(5, 4, kCanvasFill);
        // The result is 0 here just as for a frame that is drawn, so only the pixels tell the two
        // apart. The destination covers the whole canvas, and no frame colour equals the fill.
        EXPECT_EQ(ZOVA_DrawFrame(canvas.dc(), 0, 0, 5, 4, picture_, frame, 0, 0), 0);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 5; ++x)
                EXPECT_EQ(canvas.Pixel(x, y), zova::test::ScreenColour(kCanvasFill)) << "frame " << frame;
    }
}

TEST_F(Animation, FreeDeletesTheMainBitmapAndEveryFrame) {
    for (HBITMAP bitmap : bitmaps_) ASSERT_TRUE(IsBitmap(bitmap));
    ASSERT_EQ(ZOVA_FreePicture(picture_), 1);
    // TearDown passes picture_ to ZOVA_FreePicture again, so it must not still hold the freed
    // handle.
    picture_ = 0;
    for (size_t i = 0; i < bitmaps_.size(); ++i) EXPECT_FALSE(IsBitmap(bitmaps_[i])) << "bitmap " << i;
}

TEST_F(Animation, SavingWritesTheFirstFrame) {
    zova::test::TempDir folder;
    ASSERT_EQ(ZOVA_SavePicture(picture_, folder.wideFile("first.bmp").c_str()), 1);
    const zova::test::BmpPicture saved = zova::test::ReadBmpFile(folder.file("first.bmp"));
    ASSERT_TRUE(saved.valid());
    EXPECT_EQ(saved.width, kWidth);
    EXPECT_EQ(saved.height, kHeight);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            EXPECT_EQ(zova::test::ScreenColour(saved.at(x, y)), zova::test::ScreenColour(FrameColour(0, x, y)))
                << x << ", " << y;
}

TEST_F(Animation, TransparentDrawingUsesTheMainBitmap) {
    // Frame 0's top-left colour is the key: that one pixel is left out.
    Canvas canvas(5, 4, kCanvasFill);
    ZOVA_DrawTransparent(canvas.dc(), 1, 1, kWidth, kHeight, picture_, 0, 0, ZOVA_TOP_LEFT_COLOUR);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            // The key is RGB(10, 5, 20). Green changes with each column and blue with each row, so
            // no other pixel of the frame matches it.
            const COLORREF want = (x == 0 && y == 0) ? kCanvasFill : FrameColour(0, x, y);
            EXPECT_EQ(canvas.Pixel(1 + x, 1 + y), zova::test::ScreenColour(want)) << x << ", " << y;
        }
}

}  // namespace
