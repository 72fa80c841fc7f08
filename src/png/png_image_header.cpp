/*
 * Reads the fields of IHDR's data at their fixed offsets and accepts them only together, the bit
 * depth judged by the colour type.
 */
#include "png/png_image_header.h"

#include "png/png_chunks.h"

namespace zova::png {
namespace {

bool DepthAllowed(uint8_t colourType, uint8_t depth) {
    switch (colourType) {
    case kGrey: return depth == 1 || depth == 2 || depth == 4 || depth == 8 || depth == 16;
    case kPalette: return depth == 1 || depth == 2 || depth == 4 || depth == 8;
    case kRgb:
    case kGreyAlpha:
    case kRgba: return depth == 8 || depth == 16;
    // Colour types such as 1 or 5 end here, refused at every depth.
    default: return false;
    }
}

}  // namespace

bool ParseImageHeader(std::span<const uint8_t> data, ImageHeader& header) {
    // Must come first: the reads below reach offset 12 without checks of their own.
    if (data.size() != kImageHeaderBytes) return false;
    ImageHeader parsed;
    parsed.width = ReadBe32(data, 0);
    parsed.height = ReadBe32(data, 4);
    parsed.bitDepth = data[8];
    parsed.colourType = data[9];
    parsed.interlace = data[12];
    if (parsed.width == 0 || parsed.height == 0 || parsed.width > kMaxChunkLength || parsed.height > kMaxChunkLength)
        return false;
    if (!DepthAllowed(parsed.colourType, parsed.bitDepth) || data[10] != 0 || data[11] != 0 || parsed.interlace > 1)
        return false;
    // Assigned only after the checks, so a refused chunk leaves the caller's header as it was.
    header = parsed;
    return true;
}

}  // namespace zova::png
