// Kept canvas pixels packed to a byte each where they take at most 256
// values, and kept whole beyond: every pixel comes back, whole or in part.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "gif/animated/packed_pixels.h"

namespace zova::gif {
namespace {

std::vector<uint32_t> Pixels(size_t count, uint32_t values, uint32_t seed) {
    std::mt19937 random(seed);
    std::vector<uint32_t> pixels(count);
    // Runs of equal pixels, as a canvas has them, of `values` distinct values.
    for (size_t i = 0; i < count;) {
        const uint32_t value = static_cast<uint32_t>(random() % values) * 0x010203u;
        for (size_t run = 1 + random() % 5; run > 0 && i < count; --run) pixels[i++] = value;
    }
    return pixels;
}

TEST(PackedPixels, GiveBackEveryPixelWhateverHowManyValues) {
    struct Case {
        size_t count;
        uint32_t values;
        bool packed;  // a byte a pixel
    };
    const Case cases[] = {{0, 1, true}, {1, 1, true}, {1000, 1, true}, {5000, 255, true}, {5000, 256, true},
                          {5000, 257, false}, {20000, 4000, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.count) + " pixels of " + std::to_string(c.values) + " values");
        const std::vector<uint32_t> pixels = Pixels(c.count, c.values, static_cast<uint32_t>(c.count + c.values));
        PackedPixels packed;
        packed.Pack(pixels);
        ASSERT_EQ(packed.size(), pixels.size());
        if (c.count > 0 && c.values <= 256) {
            // Only the values the pixels actually take count: where all 256 or
            // fewer occur, a byte a pixel and the table.
            EXPECT_LE(packed.bytes(), c.count + 256 * 4 + 64);
        } else if (c.count > 0 && !c.packed) {
            EXPECT_GE(packed.bytes(), c.count * 4);
        }
        std::vector<uint32_t> back(pixels.size() + 1, 0xDEADBEEF);
        packed.Unpack(back.data());
        EXPECT_EQ(std::vector<uint32_t>(back.begin(), back.end() - 1), pixels);
        EXPECT_EQ(back.back(), 0xDEADBEEFu) << "written past the pixels";
        if (c.count >= 100) {
            std::vector<uint32_t> part(40);
            packed.UnpackRange(37, part.size(), part.data());
            EXPECT_EQ(part, std::vector<uint32_t>(pixels.begin() + 37, pixels.begin() + 77));
        }
    }
}

}  // namespace
}  // namespace zova::gif
