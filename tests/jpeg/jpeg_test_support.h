// Helpers of the JPEG tests: fixture files, reference decoding and encoding by
// libjpeg itself, and reading a bitmap's pixels back.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "pnm_image.h"
#include "test_support.h"

namespace zova::test {

std::filesystem::path JpegFixture(const std::string& name);

// How many entries the folder holds: what a save left behind.
size_t FilesIn(const std::filesystem::path& folder);

// libjpeg's own decoding of a file to red-green-blue (grey files widened).
Image DecodeWithLibjpeg(const std::filesystem::path& path);

// Encodes with libjpeg directly: red-green-blue pixels as YCbCr, no chroma
// subsampling, at the given quality.
void EncodeWithLibjpeg(const Image& rgb, int quality, const std::filesystem::path& path);

// Writes a four-channel file with libjpeg directly. `stored` holds the channel
// bytes exactly as they go into the file (4 per pixel). `ycck` codes them as
// YCCK (Adobe transform 2) instead of plain CMYK; `adobeMarker` says whether
// the Adobe marker is written (YCCK needs it).
void EncodeFourChannelFile(int width, int height, const std::vector<uint8_t>& stored, bool ycck, bool adobeMarker,
                           const std::filesystem::path& path);

// Writes a progressive grey file of exactly `scans` scans with libjpeg
// directly: its DC coefficients and then each AC coefficient on its own,
// every one in successive-approximation steps of one bit, cut off once the
// count is reached (the rest of the coefficients stay 0). Grey pictures of
// 8 bits can carry up to kMostProgressiveGreyScans scans this way.
constexpr int kMostProgressiveGreyScans = 64 * 11;
void EncodeProgressiveGreyFile(int width, int height, int scans, const std::filesystem::path& path);

// The sampling factors of a file's components, "HxV" each, joined by commas.
std::string SamplingFactors(const std::filesystem::path& path);

// A bitmap's pixels through GetDIBits as 24-bit top-down rows, into an Image
// of red-green-blue bytes.
Image ReadBitmapPixels(HBITMAP bitmap);

// The largest difference a channel may show after a trip through the
// screen's format: 0 for 24 and 32 bits, 8 for 16 bits (5 or 6 bits a channel).
int ScreenChannelTolerance();

// The largest per-channel difference between two images of one size, and the
// mean absolute difference; also reports the first pixel that differs most.
struct ImageDifference {
    int largest = 0;
    double mean = 0;
    int worstX = 0, worstY = 0;
};
ImageDifference CompareImages(const Image& have, const Image& want);

// A fixture with its frame header's size replaced: baseline (FF C0) or
// progressive (FF C2).
std::vector<uint8_t> FixtureClaiming(const std::string& fixture, uint16_t width, uint16_t height);

// Image to "(r,g,b)" for failure messages.
std::string PixelText(const Image& image, int x, int y);

}  // namespace zova::test
