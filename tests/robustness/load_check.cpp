/*
 * Judges one load and reports through GoogleTest. CheckLoad compares the returned handle with the
 * expected outcome and, if there is a picture, passes it to CheckPicture and then frees it.
 * CheckPicture takes the size the library reports as the measure for the bitmaps it asks for, so
 * those are checked even where the outcome was left open. The expected size and frame count are
 * compared only for an outcome of Loaded.
 */
#include "load_check.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "test_support.h"
#include "zova.h"

namespace zova::test {
namespace {

// True when the bitmap gives back all its rows at the picture's size.
bool ReadableAtSize(HBITMAP bitmap, int width, int height) {
    const SIZE size = BitmapSize(bitmap);
    if (size.cx != width || size.cy != height) return false;
    return ReadDibRows(bitmap, width, height, height, 32).lines == height;
}

void CheckPicture(HZOVA picture, const Expected& expected, const std::string& what) {
    // No picture has this size, so a query that writes nothing fails the comparisons below.
    SIZE size{-1, -1};
    ZOVA_GetPictureSize(picture, &size);
    const int frames = ZOVA_GetFrameCount(picture);
    if (expected.outcome == Outcome::Loaded) {
        EXPECT_EQ(size.cx, expected.width) << what << ": width";
        EXPECT_EQ(size.cy, expected.height) << what << ": height";
        // A negative expected count accepts whatever the library reports.
        if (expected.frames >= 0) {
            EXPECT_EQ(frames, expected.frames) << what << ": frame count";
        }
    }
    EXPECT_NE(frames, 1) << what << ": a single image is a still picture";
    EXPECT_TRUE(ReadableAtSize(ZOVA_GetBitmap(picture, 0), size.cx, size.cy))
        << what << ": the bitmap of a " << size.cx << "x" << size.cy << " picture";
    // Every frame is drawn; the first frames and the last are also asked for
    // as bitmaps of their own, which a picture keeps once made (all of a
    // long animation's would outgrow the process's GDI objects).
    constexpr int kFramesAskedFor = 32;
    // The canvas is at least 1x1, even for a picture of no pixels, and at most 640x480: a width of
    // 65535 gives 640.
    Canvas canvas(std::max<int>(1, std::min<int>(size.cx, 640)), std::max<int>(1, std::min<int>(size.cy, 480)));
    for (int frame = 0; frame < frames; ++frame) {
        EXPECT_GE(ZOVA_GetFrameDelayTime(picture, frame), 0) << what << ": delay of frame " << frame;
        ZOVA_DrawFrame(canvas.dc(), 0, 0, canvas.width(), canvas.height(), picture, frame, 0, 0);
        // A 300-frame animation is asked for 33 bitmaps: frames 0 to 31 and frame 299.
        if (frame >= kFramesAskedFor && frame != frames - 1) continue;
        HBITMAP bitmap = ZOVA_GetBitmap(picture, frame);
        // A fatal failure leaves only this function, so CheckLoad still frees the picture.
        ASSERT_NE(bitmap, nullptr) << what << ": frame " << frame;
        const SIZE frameSize = BitmapSize(bitmap);
        EXPECT_EQ(frameSize.cx, size.cx) << what << ": width of frame " << frame;
        EXPECT_EQ(frameSize.cy, size.cy) << what << ": height of frame " << frame;
    }
}

}  // namespace

void CheckLoad(const std::filesystem::path& file, const Expected& expected, const std::string& what) {
    const WideString path = WidePath(file);
    const HZOVA picture = ZOVA_LoadPictureFile(path.c_str());
    switch (expected.outcome) {
        case Outcome::Refused:
            EXPECT_EQ(picture, 0) << what << ": have handle " << picture << ", want refused";
            break;
        case Outcome::Loaded:
            EXPECT_GT(picture, 0) << what << ": have handle " << picture << ", want " << Describe(expected);
            break;
        case Outcome::LoadedOrRefused:
            EXPECT_GE(picture, 0) << what << ": have handle " << picture << ", want a picture or 0";
            break;
    }
    // Nothing to free here; a negative handle has already failed whichever outcome was expected.
    if (picture <= 0) return;
    CheckPicture(picture, expected, what);
    EXPECT_EQ(ZOVA_FreePicture(picture), 1) << what;
}

}  // namespace zova::test
