// The GIF decoders the bench measures ours against. Each turns a whole file,
// already in memory, into every composed frame of its logical screen in one
// freshly allocated block (frames x width x height pixels of 4 bytes, blue,
// green, red, alpha), as a viewer that keeps the whole animation would.
// The peers compose by GIF89a, which is what they implement: the canvas
// starts transparent black, disposal 2 clears the image's rectangle to
// transparent, disposal 3 restores it.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace zova::bench {

struct FreeBlock {
    void operator()(uint8_t* block) const { std::free(block); }
};

struct PeerFrames {
    int width = 0, height = 0, frames = 0;
    std::unique_ptr<uint8_t, FreeBlock> block;
    std::string problem;  // empty when the decode succeeded
    bool ok() const { return problem.empty(); }
};

// giflib's DGifSlurp and a composition loop of our own.
PeerFrames DecodeWithGiflib(const std::vector<uint8_t>& file);
// Wuffs 0.3 and libnsgif, built from their sources beside the project when
// they are there; otherwise these say so and decode nothing.
bool SourcePeersAvailable();
PeerFrames DecodeWithWuffs(const std::vector<uint8_t>& file);
PeerFrames DecodeWithLibnsgif(const std::vector<uint8_t>& file);
// Wuffs decoding frame 0 alone onto a fresh canvas of the logical screen, as
// a player that shows the first frame as soon as it can: one frame in the
// block, the rest of the file unread.
PeerFrames DecodeFirstFrameWithWuffs(const std::vector<uint8_t>& file);

// The one block for `frames` frames of width x height, or null.
std::unique_ptr<uint8_t, FreeBlock> AllocateFrames(int frames, int width, int height);

}  // namespace zova::bench
