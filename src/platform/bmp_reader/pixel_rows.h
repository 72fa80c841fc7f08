// Uncompressed DIB rows, of any depth, into the decoded image.
#pragma once

#include <cstddef>
#include <span>

#include "bmp_reader/decoded_image.h"
#include "bmp_reader/dib_header.h"

namespace zova::platform {

// True when `available` bytes hold every stored row the header describes.
bool StoredRowsPresent(size_t available, const DibHeader& header);

// Converts the stored rows that start at pixels[0] into image (sized to the
// header already). False, writing nothing, when the span is shorter than the
// rows need.
bool ConvertStoredRows(std::span<const uint8_t> pixels, const DibHeader& header, const ColourTable& table,
                       DecodedImage& image);

}  // namespace zova::platform
