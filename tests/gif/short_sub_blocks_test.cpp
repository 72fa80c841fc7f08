// Image data may come in sub-blocks of any length from 1 to 255 bytes; a
// one-byte sub-block holds fewer bits than one 9- to 12-bit code. Both
// decoders must give the same pixels whatever the sub-block length.
#include <gtest/gtest.h>

#include "gif/first_image/first_image_reader.h"
#include "zova.h"
#include "gif_test_helpers.h"

namespace zova::test {
namespace {

// 256 distinct colours, so codes grow to 12 bits within a 40 x 40 image.
GifPalette AllColours() {
    GifPalette palette;
    for (int i = 0; i < 256; ++i)
        palette.push_back(GifColour{static_cast<uint8_t>(i), static_cast<uint8_t>(255 - i), static_cast<uint8_t>(i * 7)});
    return palette;
}

std::vector<uint8_t> NoisyIndices(int count) {
    std::vector<uint8_t> indices;
    uint32_t state = 12345;
    for (int i = 0; i < count; ++i) {
        state = state * 1103515245u + 12345u;
        indices.push_back(static_cast<uint8_t>(state >> 16));
    }
    return indices;
}

constexpr int kSide = 40;

// A 40 x 40 image of noisy indices into all 256 colours, its data in
// sub-blocks of the test's length, written as a file.
class ShortSubBlocksTest : public GdiLeakCheck, public ::testing::WithParamInterface<size_t> {
protected:
    void SetUp() override {
        GdiLeakCheck::SetUp();
        image_.width = kSide;
        image_.height = kSide;
        image_.pixels = NoisyIndices(kSide * kSide);
        image_.minimumCodeSize = 8;
        image_.blockSize = GetParam();
        GifWriter gif;
        gif.Header(kSide, kSide, palette_).Image(image_).Trailer();
        path_ = WriteTestFile(dir_, "short-blocks.gif", gif.bytes());
    }

    const GifPalette palette_ = AllColours();
    GifImage image_;
    TempDir dir_;
    WideString path_;
};

// Named decision, RefillUntilTheCodeIsWhole: sub-blocks of 1 byte hold less
// than a code.
TEST_P(ShortSubBlocksTest, SingleImageReaderGivesEveryPixel) {
    int32_t width = 0, height = 0;
    HeapBytes raster = ReadFirstGifImage(ReadFileBytes(dir_.file("short-blocks.gif")), &width, &height);
    ASSERT_TRUE(raster);
    ASSERT_EQ(width, kSide);
    ASSERT_EQ(height, kSide);
    int wrong = 0;
    for (int i = 0; i < kSide * kSide; ++i) {
        const GifColour want = palette_[image_.pixels[static_cast<size_t>(i)]];
        const uint8_t* have = raster.get() + 3 * static_cast<size_t>(i);
        if (have[0] != want.red || have[1] != want.green || have[2] != want.blue) ++wrong;
    }
    EXPECT_EQ(wrong, 0) << "pixels decoded wrongly with sub-blocks of " << GetParam() << " bytes";
}

TEST_P(ShortSubBlocksTest, AnimatedDecoderGivesEveryPixel) {
    const HZOVA picture = ZOVA_LoadPictureFile(path_.c_str());
    ASSERT_GT(picture, 0);
    const std::vector<COLORREF> pixels = BitmapPixels(ZOVA_GetBitmap(picture, 0));
    ASSERT_EQ(pixels.size(), static_cast<size_t>(kSide * kSide));
    int wrong = 0;
    for (size_t i = 0; i < pixels.size(); ++i)
        if (pixels[i] != Shown(palette_[image_.pixels[i]])) ++wrong;
    EXPECT_EQ(wrong, 0) << "pixels decoded wrongly with sub-blocks of " << GetParam() << " bytes";
    ZOVA_FreePicture(picture);
}

INSTANTIATE_TEST_SUITE_P(BlockLengths, ShortSubBlocksTest, ::testing::Values(1, 2, 3, 255));

}  // namespace
}  // namespace zova::test
