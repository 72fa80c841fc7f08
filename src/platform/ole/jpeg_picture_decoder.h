// A JPEG file, as the OLE picture loader shows it.
#pragma once

#include <cstdint>
#include <span>

#include "bmp_reader/decoded_image.h"

namespace zova::platform {

// Decodes through libjpeg: greyscale, YCbCr or RGB, and CMYK or YCCK, each
// to colour pixels. CMYK with an Adobe marker is stored inverted (the form
// Adobe applications write) and read so; without one the values are taken
// as plain ink amounts. libjpeg's errors are caught inside the call and its
// messages are never printed. Warnings about damaged data do not stop the
// decode: the rows libjpeg can give are kept, as picture viewers show them.
bool DecodeJpegPicture(std::span<const uint8_t> bytes, DecodedImage& image);

// True when the bytes start like a JPEG stream (FF D8 FF).
bool LooksLikeJpeg(std::span<const uint8_t> bytes);

}  // namespace zova::platform
