// The table of damaged files, across the three decoders: each with the result
// a host must get from ZOVA_LoadPictureFile. Built in code from the fixture
// writers, so every case says what is wrong with it; the same table seeds the
// fuzz corpora (fuzz/seeds).
//
// No GoogleTest here: the seed writer links this file too.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zova::test {

enum class Outcome {
    Refused,          // the load returns 0
    Loaded,           // a picture of the stated size and frame count
    LoadedOrRefused,  // the platform's call (a size-0 bitmap, say): only no crash and no leak
};

struct Expected {
    Outcome outcome = Outcome::Refused;
    int width = 0;
    int height = 0;
    int frames = 0;  // ZOVA_GetFrameCount: 0 for a still picture
};

inline Expected Refused() { return {Outcome::Refused}; }
inline Expected Loaded(int width, int height, int frames = 0) { return {Outcome::Loaded, width, height, frames}; }
inline Expected LoadedOrRefused() { return {Outcome::LoadedOrRefused}; }

struct BadInput {
    std::string name;       // what is wrong, as an identifier: gif_cut_inside_global_table
    std::string extension;  // ".gif", ".bmp", ".jpg": picks the decoder
    std::vector<uint8_t> bytes;
    Expected expected;
    std::string reason;  // why that is the result
};

std::vector<BadInput> GifBadInputs();
std::vector<BadInput> BmpBadInputs();

// Damaged forms of a well-formed baseline JPEG of the given size: cut at every
// marker, inside every segment and inside the scan, and with damaged fields.
std::vector<BadInput> JpegBadInputs(const std::vector<uint8_t>& baseline, int width, int height,
                                    const std::string& tag);

// "Loaded 12x10, 2 frames", "Refused", ... for messages.
std::string Describe(const Expected& expected);

}  // namespace zova::test
