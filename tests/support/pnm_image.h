// Pictures held as plain rows of samples, and the binary PNM files (PPM, PGM)
// that reference decoders and tools write them as.
#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

namespace zova::test {

// Pixels in rows, top row first, no pad: 3 bytes a pixel in the order red,
// green, blue (or 1 for grey).
struct Image {
    int width = 0;
    int height = 0;
    int channels = 3;
    std::vector<uint8_t> bytes;

    const uint8_t* At(int x, int y) const {
        return bytes.data() + (static_cast<size_t>(y) * width + x) * channels;
    }
};

// A binary PPM (P6) or PGM (P5) with maxval 255, as djpeg writes them. Throws
// std::runtime_error for any other file and for one cut short.
Image ReadPnm(const std::filesystem::path& path);

}  // namespace zova::test
