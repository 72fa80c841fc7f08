// Run-length encoded DIB pixels (BI_RLE8, BI_RLE4) into the decoded image.
#pragma once

#include <span>

#include "bmp_reader/decoded_image.h"
#include "bmp_reader/dib_header.h"

namespace zova::platform {

// Expands the stream into image, which is sized to the header and bottom-up
// as every run-length DIB is. Pixels the stream never sets keep the colour the
// image holds: the caller allocates it filled with colour table entry 0. False
// for a stream that runs past its data or past the raster, or that stops
// before its end-of-bitmap code.
bool ExpandRunLengthPixels(std::span<const uint8_t> stream, const DibHeader& header, const ColourTable& table,
                           DecodedImage& image);

}  // namespace zova::platform
