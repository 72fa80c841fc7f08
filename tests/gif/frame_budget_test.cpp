// A small file of many tiny images on the largest screen, through the public
// interface: its frames cost no bitmap each, so it gives every frame in every
// load, however many such pictures the host already holds (an eager bitmap
// per frame once cut it short at a budget of the address space).
#include <gtest/gtest.h>

#include <vector>

#include "gif/animated/animated_gif.h"
#include "gif/animated/composition_rules.h"
#include "gif_test_helpers.h"
#include "zova.h"

namespace zova::test {
namespace {

class FrameBudgetTest : public GdiLeakCheck {};

TEST_F(FrameBudgetTest, TwoThousandTinyImagesGiveEveryFrameInEveryLoad) {
    // About 30 KB: 2,000 images of one pixel, each a whole 640 x 480 snapshot.
    GifWriter gif;
    gif.Header(640, 480, {kRed, kGreen, kBlue, kWhite});
    for (int i = 0; i < 2000; ++i) {
        GifImage image;
        image.left = i % 640;
        image.top = i / 640;
        image.width = 1;
        image.height = 1;
        image.pixels = {static_cast<uint8_t>(i % 4)};
        gif.Image(image);
    }
    gif.Trailer();
    TempDir dir;
    const WideString path = WriteTestFile(dir, "tiny-images.gif", gif.bytes());

    // More frames than eager snapshots of the screen would fit in the budget.
    ASSERT_LT(gif::FrameLimit(CAnimatedGif::kMaxFrameBytes, 640, 480), 2000u);
    const int frames = 2000;
    const int held = 3;
    std::vector<HZOVA> pictures;
    for (int i = 0; i < held; ++i) {
        const HZOVA h = ZOVA_LoadPictureFile(path.c_str());
        ASSERT_GT(h, 0) << "load " << i;
        pictures.push_back(h);
        EXPECT_EQ(ZOVA_GetFrameCount(h), frames) << "load " << i;
        // The last frame shows every image drawn up to it.
        const std::vector<COLORREF> last = BitmapPixels(ZOVA_GetBitmap(h, frames - 1));
        ASSERT_EQ(last.size(), 640u * 480u);
        for (int image : {0, 1, frames / 2, frames - 1})
            EXPECT_EQ(last[static_cast<size_t>(image)], Shown(GifPalette{kRed, kGreen, kBlue, kWhite}[image % 4]))
                << "image " << image;
    }
    for (HZOVA h : pictures) EXPECT_EQ(ZOVA_FreePicture(h), 1);
}

}  // namespace
}  // namespace zova::test
