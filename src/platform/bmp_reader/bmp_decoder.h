// The BMP reader: a bitmap file or a packed DIB (a bitmap resource) in
// memory, decoded to 24-bit pixels. Damaged or truncated data gives false,
// never a read past the bytes given.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "bmp_reader/decoded_image.h"

namespace zova::platform {

// The core over a DIB: information header, masks, colour table and pixels.
// The pixels start pixelOffset bytes from the start of dib when it is given
// (a file's bfOffBits), otherwise right after the colour table, as in a
// packed DIB. They run to the end of dib.
bool DecodeDib(std::span<const uint8_t> dib, std::optional<size_t> pixelOffset, DecodedImage& image);

// A whole ".bmp" file: the 14-byte file header, then the DIB.
bool DecodeBmpFile(std::span<const uint8_t> file, DecodedImage& image);

// A packed DIB, the form of a bitmap resource: no file header.
bool DecodePackedDib(std::span<const uint8_t> dib, DecodedImage& image);

// True when the bytes start like a bitmap file ("BM").
bool LooksLikeBmpFile(std::span<const uint8_t> bytes);

}  // namespace zova::platform
