// The synthetic animation of the shared GIF benchmark: 640 x 480, every frame
// a full-screen image (disposal 1, no transparency, 40 ms) of a moving plasma
// over a 256-colour global table, with a little dither noise so that the LZW
// coder has real work. Encoded by the test suite's GIF writer.
#pragma once

#include <cstdint>
#include <vector>

namespace zova::bench {

std::vector<uint8_t> SyntheticAnimation(int frames = 100);

}  // namespace zova::bench
