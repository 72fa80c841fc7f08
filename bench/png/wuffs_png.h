// Wuffs 0.3's PNG decoder (from its source beside the project,
// ZOVA_PEERS_DIR) as the PNG benches call it: a file's bytes to 8-bit
// straight blue, green, red, alpha, 4 bytes a pixel, rows of width x 4 bytes.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

namespace zova::bench {

// `target` gives memory for width x height x 4 bytes once the size is known
// (null refuses the file); `workbuf` is Wuffs' working memory, grown as it
// needs. False when the file is refused.
bool DecodeWuffsPng(std::span<const uint8_t> file, const std::function<uint8_t*(uint32_t, uint32_t)>& target,
                    std::vector<uint8_t>& workbuf);

}  // namespace zova::bench
