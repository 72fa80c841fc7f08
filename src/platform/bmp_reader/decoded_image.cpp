#include "bmp_reader/decoded_image.h"

namespace zova::platform {

bool ImageSizeAllowed(int64_t width, int64_t height) {
    return width > 0 && height > 0 && width <= kMaxImageSide && height <= kMaxImageSide &&
           width * height <= kMaxImagePixels;
}

bool AllocateImage(int width, int height, RGBQUAD fill, DecodedImage& image) {
    image = DecodedImage{};
    if (!ImageSizeAllowed(width, height)) return false;
    // Within the limits these products stay far below SIZE_MAX.
    const size_t stride = (3 * static_cast<size_t>(width) + 3) & ~size_t{3};
    try {
        image.bgr.assign(stride * static_cast<size_t>(height), 0);
    } catch (...) {
        image.bgr.clear();
        return false;
    }
    image.width = width;
    image.height = height;
    image.stride = stride;
    if (fill.rgbBlue != 0 || fill.rgbGreen != 0 || fill.rgbRed != 0) {
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) image.Put(x, y, fill);
    }
    return true;
}

}  // namespace zova::platform
