// The PNG files the PNG benches time, made at run time so that every machine
// times the same pictures without megabytes of them in the project: encoded
// with libpng (compression level 6, adaptive filters) from the shared
// corpus's 2000x1072 JPEG photo (decoded by libjpeg-turbo, once at its size
// and once at twice it) and from drawings of their own:
//   photo          2000x1072 RGB           photo-4000     4000x2144 RGB
//   photo-alpha    2000x2000 RGBA (a round vignette in the alpha channel)
//   photo-adam7    2000x1072 RGB, interlaced
//   photo-16bit    2000x1072 RGB, 16 bits a channel
//   screenshot     2560x1600 RGB, flat windows, bars and text-like strokes
//   palette        2000x2000 indexed, 8 bits, 252 colours, 16 of them with tRNS
//   palette-4bit   2400x2400 indexed, 4 bits: a chart of 16 flat colours
//   grey-alpha     2000x2000 grey + alpha, 8 bits
// Without the photo only the two drawings are made.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zova::bench {

struct BenchFile {
    std::string name;
    std::vector<uint8_t> bytes;
    uint32_t width = 0;
    uint32_t height = 0;
};

// The files above, in that order; `program` names the bench in the message
// printed when the photo cannot be read.
std::vector<BenchFile> MakePngBenchFiles(const char* program);

}  // namespace zova::bench
