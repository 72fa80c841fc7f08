// PNG files for the zova command's tests: a small writer of still and
// animated fixtures over zlib, and the read-back of what the command wrote
// through libspng, a PNG decoder the library does not use.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "zova.h"

namespace zova::test {

// Red, green, blue, alpha; straight (not premultiplied).
using Rgba = std::array<uint8_t, 4>;
inline constexpr Rgba kClear{0, 0, 0, 0};

// A straight 8-bit RGBA image, the top row first.
struct RgbaImage {
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<uint8_t> rgba;

    RgbaImage() = default;
    RgbaImage(uint32_t imageWidth, uint32_t imageHeight, Rgba fill);
    bool empty() const { return width == 0 || height == 0; }
    Rgba at(uint32_t x, uint32_t y) const;
    void set(uint32_t x, uint32_t y, Rgba colour);
};

std::string RgbaText(Rgba colour);

// The image as an 8-bit PNG file: RGBA (colour type 6), or RGB (type 2) with
// the alpha bytes dropped.
std::vector<uint8_t> PngFile(const RgbaImage& image, bool withAlpha = true);

// One frame of an animated PNG: its image and its fcTL fields.
struct ApngFrame {
    RgbaImage image;
    uint32_t x = 0;
    uint32_t y = 0;
    uint16_t delayNumerator = 1;
    uint16_t delayDenominator = 10;
    uint8_t disposeOp = 0;  // 0 none, 1 to transparent black, 2 to the previous frame
    uint8_t blendOp = 0;    // 0 source, 1 over
};
inline constexpr uint8_t kDisposeToBackground = 1;
inline constexpr uint8_t kBlendOver = 1;

// An RGBA animated PNG whose default image is frame 0 (which must cover the
// canvas at 0, 0): IHDR, acTL, then each frame's fcTL and its IDAT (frame 0)
// or fdAT data, sequence numbers in order.
std::vector<uint8_t> ApngFile(uint32_t width, uint32_t height, const std::vector<ApngFrame>& frames,
                              uint32_t plays);

// A PNG file as libspng decodes it, to straight RGBA at 8 bits; with the
// header's colour type and depth, and whether the file is animated (holds
// an acTL chunk, which libspng passes over).
struct DecodedPng {
    bool decoded = false;
    std::string problem;
    uint8_t colourType = 0;
    uint8_t bitDepth = 0;
    bool animated = false;
    RgbaImage image;
};
DecodedPng DecodePngFile(const std::filesystem::path& file);

// Frame `frame` of a picture as the library hands its pixels out
// (ZOVA_CopyPixels, straight); empty when it gives none.
RgbaImage LibraryPixels(HZOVA picture, int frame);
// The same of a file the library loads with `flags`.
RgbaImage LoadedPixels(const std::filesystem::path& file, int frame, DWORD flags = 0);

// How the first differing pixel differs: empty when both images agree in
// size and every pixel.
std::string CompareImages(const RgbaImage& have, const RgbaImage& want);

}  // namespace zova::test
