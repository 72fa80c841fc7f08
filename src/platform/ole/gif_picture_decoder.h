// The first image of a GIF file, as the OLE picture loader shows it.
#pragma once

#include <cstdint>
#include <span>

#include "bmp_reader/decoded_image.h"
#include "zova_platform.h"

namespace zova::platform {

// Decodes through giflib. The picture is the logical screen with the first
// image placed on it at its position: its size is the logical screen's (a
// screen size of 0 on either axis takes the image's right or bottom edge
// instead), any size within the layer's limits. Parts of the screen the image
// does not cover, and the image's transparent pixels, show the screen's
// background colour (the global colour table's background entry; black
// without a global table). Parts of the image outside the screen are cut off.
// Interlaced images are put back in row order.
//
// False for anything but a complete first image: no image, no colour table,
// or image data that ends early or is damaged.
bool DecodeGifPicture(std::span<const uint8_t> bytes, DecodedImage& image);

// The same picture made straight into a device bitmap, with no rows in
// between, where the screen has 32 bits per pixel; null when the screen has
// another depth or the file is not decoded (DecodeGifPicture then says
// which). width and height are set on success.
HBITMAP DecodeGifPictureBitmap(std::span<const uint8_t> bytes, int& width, int& height);

// True when the bytes start like a GIF file ("GIF8").
bool LooksLikeGif(std::span<const uint8_t> bytes);

}  // namespace zova::platform
