// Seeds of the PNG fuzz target: small PNG and animated PNG files written
// here with zlib alone (filter 0 rows), reaching the still decode and every
// part of the animation reader: palettes with tRNS, frames placed and
// blended every way, a default image outside the animation.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace zova::fuzz {

std::vector<std::pair<std::string, std::vector<uint8_t>>> PngSeeds();

}  // namespace zova::fuzz
