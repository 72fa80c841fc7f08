// A small writer of GIF files for the picture loader's tests. The LZW data
// is written without compression (a clear code every few codes keeps the
// code width fixed), which every decoder reads and which keeps the writer
// short enough to trust.
#pragma once

#include <cstdint>
#include <vector>

#include "zova_platform.h"

namespace zova::test {

struct GifImageSpec {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    bool interlaced = false;
    std::vector<RGBQUAD> localPalette;   // empty: the image uses the global table
    int transparentIndex = -1;           // >= 0: a graphic control extension precedes the image
    std::vector<uint8_t> indices;        // width x height, top row first, in display order
};

struct GifFileSpec {
    int screenWidth = 0;
    int screenHeight = 0;
    std::vector<RGBQUAD> globalPalette;  // empty: no global table
    int backgroundIndex = 0;
    std::vector<GifImageSpec> images;
};

std::vector<uint8_t> MakeGifFile(const GifFileSpec& layout);

}  // namespace zova::test
