// Builds without the peers' sources beside the project: the bench measures
// giflib alone.
#include "peer_frames.h"

namespace zova::bench {

bool SourcePeersAvailable() { return false; }

PeerFrames DecodeWithWuffs(const std::vector<uint8_t>&) { return {0, 0, 0, nullptr, "not built"}; }

PeerFrames DecodeWithLibnsgif(const std::vector<uint8_t>&) { return {0, 0, 0, nullptr, "not built"}; }

PeerFrames DecodeFirstFrameWithWuffs(const std::vector<uint8_t>&) { return {0, 0, 0, nullptr, "not built"}; }

}  // namespace zova::bench
