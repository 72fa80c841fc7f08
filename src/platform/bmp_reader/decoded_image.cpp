#include "bmp_reader/decoded_image.h"

#include <algorithm>
#include <cstring>

#include "zova_dib_geometry.h"

namespace zova::platform {

bool ImageSizeAllowed(int64_t width, int64_t height) {
    return width > 0 && height > 0 && width <= kMaxImageSide && height <= kMaxImageSide &&
           width * height <= kMaxImagePixels;
}

bool AllocateImage(int width, int height, RGBQUAD fill, DecodedImage& image) {
    image = DecodedImage{};
    if (!ImageSizeAllowed(width, height)) return false;
    // Within the limits these products stay far below SIZE_MAX.
    const size_t stride = static_cast<size_t>(DibStride(width, 24));
    const size_t totalBytes = stride * static_cast<size_t>(height);
    try {
        image.bgr.assign(totalBytes, 0);
    } catch (...) {
        image.bgr = std::vector<uint8_t>{};
        return false;
    }
    image.width = width;
    image.height = height;
    image.stride = stride;
    if (fill.rgbBlue != 0 || fill.rgbGreen != 0 || fill.rgbRed != 0) {
        // The first row is made pixel by pixel; the rest are copies of the rows
        // already filled, doubling each time, so a picture of millions of rows
        // costs a few block copies.
        for (int x = 0; x < width; ++x) image.Put(x, 0, fill);
        uint8_t* bytes = image.bgr.data();
        size_t filled = stride;
        while (filled < totalBytes) {
            const size_t copied = std::min(filled, totalBytes - filled);
            std::memcpy(bytes + filled, bytes, copied);
            filled += copied;
        }
    }
    return true;
}

}  // namespace zova::platform
