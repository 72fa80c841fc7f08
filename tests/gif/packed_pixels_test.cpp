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

// A state's differing runs are packed from the canvas where they lie: they
// come back one after the other, as packing them gathered would give them.
// Small values (0 and 1 among them, which the table's empty slots are
// told by) and more than 256 of them both.
TEST(PackedPixels, RunsOfACanvasComeBackOneAfterTheOther) {
    struct Case {
        const char* name;
        std::vector<uint32_t> canvas;
    };
    std::vector<uint32_t> small(3000), many(3000);
    for (size_t i = 0; i < small.size(); ++i) small[i] = static_cast<uint32_t>((i * 7) % 256);
    for (size_t i = 0; i < many.size(); ++i) many[i] = static_cast<uint32_t>(i * 0x010101u);
    const Case cases[] = {{"256 small values", small}, {"a value for each pixel", many}};
    const std::vector<uint32_t> runs = {0, 5, 7, 1, 100, 900, 2990, 10};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint32_t> gathered;
        for (size_t i = 0; i < runs.size(); i += 2)
            gathered.insert(gathered.end(), c.canvas.begin() + runs[i], c.canvas.begin() + runs[i] + runs[i + 1]);
        PackedPixels packed;
        ASSERT_TRUE(packed.PackRuns(c.canvas, runs));
        ASSERT_EQ(packed.size(), gathered.size());
        std::vector<uint32_t> back(gathered.size());
        packed.Unpack(back.data());
        EXPECT_EQ(back, gathered);
    }
    // A run past the canvas packs nothing and leaves what was packed.
    PackedPixels packed;
    ASSERT_TRUE(packed.PackRuns(small, runs));
    const std::vector<uint32_t> pastTheEnd = {0, 5, 2995, 6};
    EXPECT_FALSE(packed.PackRuns(small, pastTheEnd));
    EXPECT_EQ(packed.size(), 916u);
}

}  // namespace
}  // namespace zova::gif
