// What the PNG tests share: the PNG suite's folder, the reference decode by
// libspng (a PNG decoder that is not the one the library uses), and a small
// writer of PNG and APNG fixtures built on libpng's encoder, with the chunk
// tools the damaged cases need.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "png/apng_animation.h"

namespace zova::test::png {

// The PNG suite fetched by scripts/fetch-png-suite.sh (ZOVA_PNG_SUITE_DIR);
// empty when it is not there.
std::filesystem::path PngSuiteDir();
// The .png files of one of its folders, sorted by name.
std::vector<std::filesystem::path> SuiteFiles(const std::string& folder);

// libspng's decode of a whole file to straight 8-bit RGBA; 16-bit samples
// taken at 16 bits and reduced as (v * 255 + 32767) / 65535. No gamma.
struct ReferenceImage {
    bool decoded = false;
    std::string problem;
    uint32_t width = 0;
    uint32_t height = 0;
    bool hasTransparencyChunk = false;
    uint8_t colourType = 0;
    std::vector<uint8_t> rgba;
};
ReferenceImage DecodeWithReference(const std::vector<uint8_t>& file);

// How the first differing pixel of BGRA pixels differs from RGBA ones: empty
// when all agree.
std::string CompareBgraWithRgba(const uint8_t* bgra, const std::vector<uint8_t>& rgba, uint32_t width, uint32_t height);

// An image to encode: samples one per byte (or two, big-endian, at 16 bits),
// `channels` a pixel, rows of width pixels; palette indices for colour type 3.
struct RawImage {
    uint32_t width = 0;
    uint32_t height = 0;
    uint8_t colourType = 2;
    uint8_t bitDepth = 8;
    bool interlaced = false;
    std::vector<uint8_t> palette;       // RGB triples
    std::vector<uint8_t> transparency;  // the tRNS chunk's data, as written
    std::vector<uint8_t> samples;

    int Channels() const;
    size_t SampleBytes() const { return bitDepth == 16 ? 2 : 1; }
};

// The image as a PNG file, written by libpng's encoder.
std::vector<uint8_t> EncodePng(const RawImage& image);

// The straight BGRA pixels a decoder must give for the image (palette
// indices past the palette opaque black, tRNS applied, 16 bits rounded).
std::vector<uint8_t> ExpectedBgra(const RawImage& image);

// One chunk of a file, its CRC apart.
struct RawChunk {
    std::string type;
    std::vector<uint8_t> data;
    // A CRC to write instead of the right one.
    std::optional<uint32_t> crc;
};
// The chunks of a PNG file after its signature (its CRCs dropped).
std::vector<RawChunk> SplitChunks(const std::vector<uint8_t>& file);
// Signature and chunks, each with its right CRC unless it names another.
std::vector<uint8_t> JoinChunks(const std::vector<RawChunk>& chunks);
// All IDAT data of an encoded file, joined.
std::vector<uint8_t> ImageData(const std::vector<uint8_t>& file);

// One frame of an animation to write: its image (of the frame's size, of the
// canvas's colour type, depth and palette) and its fcTL fields.
struct RawFrame {
    RawImage image;
    uint32_t x = 0;
    uint32_t y = 0;
    uint16_t delayNumerator = 1;
    uint16_t delayDenominator = 10;
    uint8_t disposeOp = 0;
    uint8_t blendOp = 0;
};

// The chunks of an APNG file: IHDR of the canvas (the first frame's colour
// type, depth and interlacing), PLTE and tRNS of the first frame, acTL, then
// the default image: frame 0 itself (fcTL then IDAT) when defaultIsFrame,
// otherwise `defaultImage`'s IDAT ahead of every frame's fcTL and fdAT; each
// frame's data encoded by libpng as a file of the frame's size. Split into
// chunks so that the tests can damage them.
std::vector<RawChunk> ApngChunks(uint32_t canvasWidth, uint32_t canvasHeight, const std::vector<RawFrame>& frames,
                                 bool defaultIsFrame, const RawImage* defaultImage = nullptr, uint32_t plays = 0);

// The fcTL data of a frame, with its sequence number.
std::vector<uint8_t> FrameControlData(uint32_t sequence, const RawFrame& frame);

void PutBe32(std::vector<uint8_t>& out, uint32_t value);

}  // namespace zova::test::png
