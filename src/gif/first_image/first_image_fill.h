// The single-image reader's raster fill: decoded colour indices through the
// colour planes into red, green, blue bytes, row after row in the image's
// row order.
#pragma once

#include <cstdint>

#include "gif/first_image/first_image_bits.h"
#include "gif/first_image/first_image_lzw.h"
#include "gif/first_image/first_image_source.h"
#include "gif/first_image/first_image_sub_blocks.h"

namespace zova::gif {

// A colour table as three planes of 256 bytes: red, green and blue of entry i
// at index i of planes 0, 1 and 2.
struct ColourPlanes {
    uint8_t plane[3][256];
};

// The decoding parts FillRaster works through.
struct ImageDataReaders {
    SubBlockReader& subBlocks;
    CodeBitReader& bits;
    ColourIndexDecoder& indices;
};

// Reads the minimum code size and decodes the image data into raster (width
// x height x 3 bytes, zeroed). 1 when decoding ran, however it ended; 0 when
// the image cannot be decoded (no code size byte, or one above 11).
int FillRaster(const ByteSource& file, const ImageDataReaders& readers, int32_t width, int32_t height,
               bool interlaced, const ColourPlanes& planes, uint8_t* raster);

}  // namespace zova::gif
