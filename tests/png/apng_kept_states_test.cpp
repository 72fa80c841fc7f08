// What an animated PNG keeps between frames, counted by this program's own
// operator new (every allocation of the library's C++ code in this program
// goes through it): the kept states of the composition stay within their
// budget however many frames the file has.
#include <gtest/gtest.h>

#include "counted_allocations.h"
#include "png/apng_frame_source.h"
#include "png_test_support.h"
#include "scoped_picture.h"
#include "test_support.h"
#include "zova.h"

namespace zova::test::png {
namespace {

class ApngKeptStates : public GdiLeakCheck {};

// Named limit KeptStateBudget (the animated PNG's): a 256 x 256 canvas and
// 64 frames, each state a copy of the canvas. Kept at every frame, the states
// would take 16 MiB; within the budget, the load and every frame composed
// again (in reverse, where states help most) take the budget and a few
// canvases of working memory at most. The frames have alpha, so they are
// alike on every screen.
TEST_F(ApngKeptStates, StayWithinTheirBudget) {
    constexpr uint32_t kSide = 256;
    constexpr int kFrames = 64;
    std::vector<RawFrame> frames(kFrames);
    for (int f = 0; f < kFrames; ++f) {
        RawImage& image = frames[f].image;
        image.colourType = 6;
        image.width = f == 0 ? kSide : 1;
        image.height = f == 0 ? kSide : 1;
        for (uint32_t i = 0; i < image.width * image.height; ++i)
            image.samples.insert(image.samples.end(), {static_cast<uint8_t>(i), static_cast<uint8_t>(i >> 8),
                                                       static_cast<uint8_t>(f * 4), 200});
        frames[f].x = f == 0 ? 0 : static_cast<uint32_t>(f * 4 % kSide);
        frames[f].y = f == 0 ? 0 : static_cast<uint32_t>(f * 3 % kSide);
    }
    const std::vector<uint8_t> file = JoinChunks(ApngChunks(kSide, kSide, frames, true));
    const int64_t canvasBytes = int64_t{kSide} * kSide * 4;
    const int64_t bound = static_cast<int64_t>(zova::png::ApngFrameSource::kKeptStateBudget) + 8 * canvasBytes;
    ASSERT_GT(int64_t{kFrames - 1} * canvasBytes, 2 * bound) << "the fixture would fit the budget unbounded";

    const int64_t before = LiveAllocatedBytes();
    const ScopedPicture picture(ZOVA_LoadPictureMemory(file.data(), static_cast<DWORD>(file.size()), 0));
    ASSERT_GT(picture.get(), 0);
    ASSERT_EQ(ZOVA_GetFrameCount(picture.get()), kFrames);
    EXPECT_LE(LiveAllocatedBytes() - before, bound) << "after the load";
    std::vector<uint8_t> pixels(static_cast<size_t>(canvasBytes));
    for (int f = kFrames - 1; f >= 0; --f) {
        ASSERT_TRUE(ZOVA_CopyPixels(picture.get(), f, pixels.data(), kSide * 4, static_cast<DWORD>(pixels.size()),
                                    ZOVA_PIXELS_PREMULTIPLIED))
            << f;
        // The frame's own pixel: composed, not left from another frame.
        if (f > 0) {
            const size_t at = (size_t{frames[f].y} * kSide + frames[f].x) * 4;
            EXPECT_EQ(pixels[at + 3], 200) << "frame " << f;
        }
    }
    EXPECT_LE(LiveAllocatedBytes() - before - canvasBytes, bound) << "after every frame composed in reverse";
}

}  // namespace
}  // namespace zova::test::png
