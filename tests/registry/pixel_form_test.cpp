// The two conversions between the straight and the premultiplied form of
// alpha pixels, for every colour and alpha a byte holds, against their
// definitions: (c x a + 127) / 255 one way, (c x 255 + a / 2) / a (at most
// 255, 0 for a = 0) the other. The fast forms (several pixels a step, opaque
// steps left alone, a reciprocal instead of a division) must give exactly
// these values wherever a pixel stands in a row.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "picture/frame_pixels.h"
#include "picture/premultiply.h"

namespace {

// Every (colour, alpha) pair once, as pixels whose three colours differ;
// every eighth step of 8 pixels opaque, so that rows mix skipped and
// converted steps.
std::vector<uint8_t> AllPairs() {
    std::vector<uint8_t> pixels;
    for (uint32_t alpha = 0; alpha < 256; ++alpha)
        for (uint32_t colour = 0; colour < 256; ++colour) {
            const size_t index = pixels.size() / 4;
            const uint8_t a = (index / 8) % 8 == 3 ? 255 : static_cast<uint8_t>(alpha);
            pixels.insert(pixels.end(), {static_cast<uint8_t>(colour), static_cast<uint8_t>(255 - colour),
                                         static_cast<uint8_t>(colour * 7), a});
        }
    return pixels;
}

TEST(PixelForm, PremultiplyingGivesTheRoundedProductForEveryValueAnywhereInARow) {
    const std::vector<uint8_t> straight = AllPairs();
    // Rows of lengths that end inside a step and on its edge, from offsets
    // that move the steps across the pixels.
    for (const size_t offset : {size_t{0}, size_t{3}, size_t{8}}) {
        for (const size_t length : {size_t{1}, size_t{7}, size_t{8}, size_t{13}, straight.size() / 4 - offset}) {
            std::vector<uint8_t> pixels = straight;
            zova::PremultiplyPixels(pixels.data() + offset * 4, length);
            for (size_t i = 0; i < pixels.size(); i += 4) {
                const bool inRow = i / 4 >= offset && i / 4 < offset + length;
                const uint32_t a = straight[i + 3];
                for (size_t c = 0; c < 3; ++c) {
                    const uint32_t want = inRow ? (straight[i + c] * a + 127) / 255 : straight[i + c];
                    ASSERT_EQ(pixels[i + c], want) << "pixel " << i / 4 << " channel " << c << " alpha " << a
                                                   << " row from " << offset << ", " << length << " long";
                }
                ASSERT_EQ(pixels[i + 3], a);
            }
        }
    }
}

TEST(PixelForm, StraighteningGivesTheRoundedQuotientForEveryValue) {
    for (uint32_t alpha = 0; alpha < 256; ++alpha)
        for (uint32_t colour = 0; colour < 256; ++colour) {
            uint32_t want = alpha == 0 ? 0 : (colour * 255 + alpha / 2) / alpha;
            want = want > 255 ? 255 : want;
            ASSERT_EQ(zova::StraightChannel(static_cast<uint8_t>(colour), static_cast<uint8_t>(alpha)), want)
                << "colour " << colour << " alpha " << alpha;
        }
    const std::vector<uint8_t> premultiplied = AllPairs();
    std::vector<uint8_t> apart(premultiplied.size()), inPlace = premultiplied;
    zova::StraightenPixels(premultiplied.data(), apart.data(), premultiplied.size() / 4);
    zova::StraightenPixels(inPlace.data(), inPlace.data(), inPlace.size() / 4);
    for (size_t i = 0; i < premultiplied.size(); i += 4) {
        const uint8_t a = premultiplied[i + 3];
        for (size_t c = 0; c < 3; ++c)
            ASSERT_EQ(apart[i + c], zova::StraightChannel(premultiplied[i + c], a)) << "pixel " << i / 4;
        ASSERT_EQ(apart[i + 3], a);
    }
    EXPECT_EQ(inPlace, apart);
}

}  // namespace
