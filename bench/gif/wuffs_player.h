// Wuffs as a player uses it: every frame decoded in order onto one canvas of
// the logical screen, disposal by GIF89a, no copy of a frame kept. What the
// next frame of an animation costs a host that shows frames as they come.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zova::bench {

struct WuffsPlay {
    int frames = 0;
    double microseconds = 0;  // the whole pass over the frames, best of the rounds
    std::string problem;      // empty when every frame decoded
};

// Plays the file `rounds` times and keeps the fastest pass; a pass is timed
// from its first frame, the decoder's set-up and the header excluded.
WuffsPlay PlayWithWuffs(const std::vector<uint8_t>& file, int rounds);

}  // namespace zova::bench
