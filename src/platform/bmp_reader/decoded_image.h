// A picture decoded to 24-bit pixels: the one form in which every reader of
// this layer (BMP files, bitmap resources, GIF and JPEG pictures) hands its
// result to the bitmap creation.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "limits/work_caps.h"
#include "zova_platform.h"

namespace zova::platform {

// Named limits, DecodedImageSide and DecodedImagePixels: the largest side and
// largest area a decoded picture may have. The area bounds the memory a
// header can make us take (3 bytes a pixel here, and as much again for the
// bitmap made from it); the side keeps every row size far from the range of a
// 32-bit int.
constexpr int64_t kMaxImageSide = int64_t{1} << 24;
constexpr int64_t kMaxImagePixels = limits::kDecodedImagePixels;

struct DecodedImage {
    int width = 0;
    int height = 0;
    size_t stride = 0;          // bytes per row: 3 x width rounded up to a multiple of 4
    std::vector<uint8_t> bgr;   // rows, top row first; blue, green, red per pixel
    // Stored as 1-bit pixels with a colour table of black, then white: such a
    // picture becomes a monochrome device bitmap, as Windows' loader makes it.
    bool blackAndWhite = false;

    uint8_t* Row(int y) { return bgr.data() + stride * static_cast<size_t>(y); }
    const uint8_t* Row(int y) const { return bgr.data() + stride * static_cast<size_t>(y); }
    void Put(int x, int y, RGBQUAD colour) {
        uint8_t* pixel = Row(y) + 3 * static_cast<size_t>(x);
        pixel[0] = colour.rgbBlue;
        pixel[1] = colour.rgbGreen;
        pixel[2] = colour.rgbRed;
    }
};

// True when a picture of this size stays within the limits above.
bool ImageSizeAllowed(int64_t width, int64_t height);

// Sizes the image and fills it with one colour. False, with the image left
// empty, for a size beyond the limits or when memory is short.
bool AllocateImage(int width, int height, RGBQUAD fill, DecodedImage& image);

}  // namespace zova::platform
