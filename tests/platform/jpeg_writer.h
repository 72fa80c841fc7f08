// A small writer of baseline JPEG files for the picture loader's tests: every
// 8x8 block is one flat colour, so a block is its DC coefficient alone and the
// decoded samples are known exactly (quantisation 1, no subsampling).
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace zova::test {

struct FlatJpegSpec {
    int blocksWide = 1;
    int blocksHigh = 1;
    int components = 3;     // 1 grey, 3 YCbCr, 4 CMYK
    bool adobeMarker = false;  // an APP14 "Adobe" marker (transform 0: no colour transform)
    // One sample per component for each block, blocks in rows from the top.
    std::vector<std::array<uint8_t, 4>> blockSamples;
};

std::vector<uint8_t> MakeFlatJpeg(const FlatJpegSpec& layout);

// The YCbCr samples of a colour, as JFIF defines the transform.
std::array<uint8_t, 4> YCbCrOf(uint8_t red, uint8_t green, uint8_t blue);

}  // namespace zova::test
