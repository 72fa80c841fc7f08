// The loader behind ZOVA_LoadPictureFile for ".png" names, and behind
// ZOVA_LoadPictureMemory for PNG bytes.
#pragma once

#include <cstdint>
#include <span>

#include "picture/decoded_picture.h"

namespace zova {

// The picture a PNG file gives:
// - a still picture of its image: with alpha (an alpha channel, a tRNS
//   chunk, or pixels a damaged file never reached) an alpha bitmap, drawn
//   blended; otherwise a screen-compatible bitmap like every other picture;
// - for an animated PNG (acTL, fcTL, fdAT) of two frames or more, an
//   animation composed on demand, with its delays and num_plays as the loop
//   count; of one frame, a still of that frame; with broken animation chunks,
//   a still of the default image.
// Empty when no picture can be made, its failure ERROR_FILE_NOT_FOUND,
// ERROR_PATH_NOT_FOUND or ERROR_ACCESS_DENIED for a file that cannot be
// read, ERROR_NOT_ENOUGH_MEMORY for memory or a picture over the bounds,
// ERROR_NO_SYSTEM_RESOURCES at the GDI quota, ERROR_INVALID_DATA for bytes
// that are no PNG file the library decodes. No load flag changes a PNG picture.
DecodedPicture LoadPngFile(LPCWSTR path);

// The same from the bytes of a PNG file in memory; they are not kept.
DecodedPicture LoadPngBytes(std::span<const uint8_t> bytes);

}  // namespace zova
