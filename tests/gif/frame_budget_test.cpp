// The frame budget of the process's address space, through the public
// interface: a small file of many tiny images on the largest screen ends at
// the budget with the same frames every time, however many such pictures the
// host already holds, instead of being cut short by whatever memory is left.
#include <gtest/gtest.h>

#include <vector>

#include "gif/animated/animated_gif.h"
#include "gif/animated/composition_rules.h"
#include "gif_test_helpers.h"
#include "zova.h"

namespace zova::test {
namespace {

class FrameBudgetTest : public GdiLeakCheck {};

TEST_F(FrameBudgetTest, TwoThousandTinyImagesEndAtTheBudgetInEveryLoad) {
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

    const int budgetFrames = static_cast<int>(gif::FrameLimit(CAnimatedGif::kMaxFrameBytes, 640, 480));
    ASSERT_LT(budgetFrames, 2000);
    // A 32-bit process holds three such pictures at once within its budgets.
    const int held = sizeof(void*) == 4 ? 3 : 1;
    std::vector<HZOVA> pictures;
    for (int i = 0; i < held; ++i) {
        const HZOVA h = ZOVA_LoadPictureFile(path.c_str());
        ASSERT_GT(h, 0) << "load " << i;
        pictures.push_back(h);
        EXPECT_EQ(ZOVA_GetFrameCount(h), budgetFrames) << "load " << i;
        // The last frame kept shows every image drawn up to it.
        const std::vector<COLORREF> last = BitmapPixels(ZOVA_GetBitmap(h, budgetFrames - 1));
        ASSERT_EQ(last.size(), 640u * 480u);
        EXPECT_EQ(last[static_cast<size_t>(budgetFrames - 1)], Shown(GifPalette{kRed, kGreen, kBlue, kWhite}[(budgetFrames - 1) % 4]));
    }
    for (HZOVA h : pictures) EXPECT_EQ(ZOVA_FreePicture(h), 1);
}

}  // namespace
}  // namespace zova::test
