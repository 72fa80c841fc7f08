// The loader behind ZOVA_LoadPictureFile for ".png" names and behind
// ZOVA_LoadPictureMemory for PNG bytes: the same bytes give the same picture,
// read from a file or handed over.
#pragma once

#include "picture/decoded_picture.h"
#include "picture/picture_bytes.h"

namespace zova {

// The picture the bytes of a PNG file give:
// - a still picture of its image: with alpha (an alpha channel, a tRNS
//   chunk, or pixels a damaged file never reached) an alpha bitmap, drawn
//   blended; otherwise a screen-compatible bitmap like every other picture;
// - for an animated PNG (acTL, fcTL, fdAT) of two frames or more, an
//   animation composed on demand, with its delays and num_plays as the loop
//   count; of one frame, a still of that frame; with broken animation chunks,
//   a still of the default image.
// Empty when no picture can be made, its failure ERROR_NOT_ENOUGH_MEMORY for
// memory or bytes or a picture over the bounds, ERROR_NO_SYSTEM_RESOURCES at
// the GDI quota, ERROR_INVALID_DATA for bytes that are no PNG file the
// library decodes (ERROR_INVALID_PARAMETER for none). An animation keeps the
// bytes: a read file's buffer is taken over, lent bytes are copied. No load
// flag changes a PNG picture.
DecodedPicture LoadPng(PictureBytes bytes);

}  // namespace zova
