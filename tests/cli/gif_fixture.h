// A small writer of GIF files for the tests of the zova command: each case
// states its frames (position, pixels, delay, disposal, transparency) instead
// of shipping opaque files.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace zova::test {

struct AnimationColour {
    uint8_t red, green, blue;
};

struct AnimationImage {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;  // colour indices, top row first
    int delayHundredths = 0;
    int disposal = 0;             // 0 to 3
    int transparentIndex = -1;    // -1: none
};

struct AnimationFixture {
    int width = 0;
    int height = 0;
    std::vector<AnimationColour> palette;  // the global colour table; 2 to 256 entries
    int backgroundIndex = 0;
    std::vector<AnimationImage> images;
};

// The whole GIF89a file. Every image carries a graphic control extension.
std::vector<uint8_t> MakeAnimationFile(const AnimationFixture& fixture);

}  // namespace zova::test
