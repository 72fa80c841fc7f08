// From the reader's RGB raster to 24-bit bottom-up padded rows.
#include <gtest/gtest.h>

#include <cstring>

#include "gif/first_image/gif_size_limits.h"
#include "gif/rgb_raster.h"
#include "gif_test_helpers.h"

namespace zova::test {
namespace {

// Checks each step from a top-down RGB raster to the bottom-up blue-green-red rows of a bitmap,
// then the whole path through LoadGifPixels. PadRows gives back a new block and reports its
// stride, while FlipRows and SwapRedBlue change the caller's buffer in place and return 1 or 0.
// Copy supplies those two with a heap block that HeapBytes owns.
HeapBytes Copy(const std::vector<uint8_t>& bytes) {
    HeapBytes block(static_cast<uint8_t*>(std::malloc(bytes.size())));
    std::memcpy(block.get(), bytes.data(), bytes.size());
    return block;
}

// wantStride is three bytes a pixel rounded up to a multiple of four: a width of 5 takes 15 bytes
// and so 16, while a width of 4 takes 12 and gets no padding.
struct PadCase {
    int width, height;
    int wantStride;
};

TEST(RgbRaster, RowsArePaddedToMultiplesOfFourBytes) {
    const PadCase cases[] = {{1, 1, 4}, {2, 3, 8}, {3, 1, 12}, {4, 2, 12}, {5, 2, 16}};
    for (const PadCase& c : cases) {
        std::vector<uint8_t> raster(static_cast<size_t>(c.width) * c.height * 3);
        // Counting from 1 keeps zero out of the raster (30 bytes at most here), so a pixel byte
        // that strays into the padding shows.
        for (size_t i = 0; i < raster.size(); ++i) raster[i] = static_cast<uint8_t>(i + 1);
        int32_t stride = -1;
        HeapBytes padded = PadRows(raster.data(), c.width, c.height, &stride);
        ASSERT_NE(padded, nullptr);
        EXPECT_EQ(stride, c.wantStride) << c.width;
        for (int r = 0; r < c.height; ++r) {
            // Row r is compared with row r: padding keeps the order of the rows, and turning them
            // over is left to FlipRows.
            EXPECT_EQ(std::memcmp(padded.get() + r * stride, raster.data() + r * c.width * 3, c.width * 3), 0);
            for (int pad = c.width * 3; pad < stride; ++pad) EXPECT_EQ(padded[r * stride + pad], 0);
        }
    }
}

TEST(RgbRaster, FlipExchangesWholeRowsAndKeepsTheMiddleOne) {
    std::vector<uint8_t> rows;
    for (int r = 0; r < 3; ++r) rows.insert(rows.end(), 8, static_cast<uint8_t>(r));
    HeapBytes buffer = Copy(rows);
    EXPECT_EQ(FlipRows(buffer.get(), 8, 3), 1);
    std::vector<uint8_t> want;
    for (int r = 2; r >= 0; --r) want.insert(want.end(), 8, static_cast<uint8_t>(r));
    EXPECT_EQ(std::vector<uint8_t>(buffer.get(), buffer.get() + 24), want);
    // No rows at all is a success with nothing to move; a null buffer is a failure.
    EXPECT_EQ(FlipRows(buffer.get(), 8, 0), 1);
    EXPECT_EQ(FlipRows(nullptr, 8, 3), 0);
}

TEST(RgbRaster, SwapExchangesRedAndBlueOfEveryPixelAndNothingElse) {
    HeapBytes raster = Copy({1, 2, 3, 4, 5, 6});
    EXPECT_EQ(SwapRedBlue(raster.get(), 2, 1), 1);
    EXPECT_EQ(std::vector<uint8_t>(raster.get(), raster.get() + 6), (std::vector<uint8_t>{3, 2, 1, 6, 5, 4}));
    EXPECT_EQ(SwapRedBlue(nullptr, 2, 1), 0);
    // Several pixel counts, with a guard byte after the raster.
    for (const auto& [width, height] : {std::pair{1, 3}, std::pair{16, 1}, std::pair{17, 1}, std::pair{5, 3},
                                        std::pair{11, 3}, std::pair{0, 5}, std::pair{8, 4}}) {
        // For 0 x 5 this is zero, and the block then holds the guard byte alone, which must stay
        // as it was.
        const size_t bytes = static_cast<size_t>(width) * height * 3;
        std::vector<uint8_t> original(bytes + 1);
        for (size_t i = 0; i < original.size(); ++i) original[i] = static_cast<uint8_t>(i + 1);
        HeapBytes block = Copy(original);
        EXPECT_EQ(SwapRedBlue(block.get(), width, height), 1);
        std::vector<uint8_t> want = original;
        for (size_t at = 0; at < bytes; at += 3) std::swap(want[at], want[at + 2]);
        EXPECT_EQ(std::vector<uint8_t>(block.get(), block.get() + original.size()), want) << width << " x " << height;
    }
}

TEST(RgbRaster, PadRowsRefusesBeforeAllocatingWhatCouldNeverBeABitmap) {
    uint8_t oneByte = 0;
    int32_t stride = -1;
    // The size must be refused before the raster is read, as only one byte stands behind the
    // pointer.
    EXPECT_EQ(PadRows(&oneByte, 65535, 65535, &stride), nullptr);
    EXPECT_EQ(PadRows(nullptr, 1, 1, &stride), nullptr);
    EXPECT_EQ(stride, -1);
}

TEST(RgbRaster, PicturesUpToTheirPixelLimitAreTakenAndLargerOnesNot) {
    struct Case {
        int64_t width, height;
        bool taken;
    };
    // The limit falls on the product, not on a side: 8192 x 8192 is 67,108,864 pixels and passes,
    // as does 65535 x 1024 with 67,107,840, but 65535 x 1025 has 67,173,375.
    const Case cases[] = {
        {8192, 8192, true},   {8193, 8192, false}, {8192, 8193, false}, {65535, 1024, true},
        {65535, 1025, false}, {1, 65535, true},    {0, 0, true},        {65535, 65535, false},
        {-1, 1, false},
    };
    for (const Case& c : cases) {
        // A starting value that no case expects shows that even 0 x 0 has its byte count written,
        // as zero.
        size_t bytes = 7;
        EXPECT_EQ(gif::RgbRasterBytes(c.width, c.height, bytes), c.taken) << c.width << " x " << c.height;
        if (c.taken) {
            EXPECT_EQ(bytes, static_cast<size_t>(c.width * c.height * 3));
        }
    }
}

TEST(RgbRaster, LoadGifPixelsGivesBottomUpBlueGreenRedRows) {
    GifImage image;
    image.width = 2;
    image.height = 3;
    image.pixels = IndexRows({"01", "23", "45"});
    GifWriter gif;
    gif.Header(2, 3, {GifColour{1, 2, 3}, GifColour{4, 5, 6}, GifColour{7, 8, 9}, GifColour{10, 11, 12},
                      GifColour{13, 14, 15}, GifColour{16, 17, 18}})
        .Image(image)
        .Trailer();
    int32_t width = 0, height = 0;
    HeapBytes rows = LoadGifPixels(gif.bytes(), &width, &height);
    ASSERT_NE(rows, nullptr);
    EXPECT_EQ(width, 2);
    EXPECT_EQ(height, 3);
    // Two pixels fill 6 of each row's 8 bytes. The first is index 4, colour 13, 14, 15, stored
    // blue first.
    const std::vector<uint8_t> want{15, 14, 13, 18, 17, 16, 0, 0,   // bottom row first
                                    9,  8,  7,  12, 11, 10, 0, 0,
                                    3,  2,  1,  6,  5,  4,  0, 0};
    EXPECT_EQ(std::vector<uint8_t>(rows.get(), rows.get() + 24), want);

    // A failed load must leave the caller's width as it was.
    width = height = -7;
    EXPECT_EQ(LoadGifPixels({}, &width, &height), nullptr);
    EXPECT_EQ(width, -7);
}

}  // namespace
}  // namespace zova::test
