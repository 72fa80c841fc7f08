// The loader behind ZOVA_LoadPictureFile for ".gif" names and behind
// ZOVA_LoadPictureMemory for GIF bytes: the same bytes give the same picture,
// read from a file or handed over.
#pragma once

#include "picture/decoded_picture.h"
#include "picture/picture_bytes.h"

namespace zova {

// The picture the bytes of a GIF file give: an animation with its frames,
// delays, loop count and transparent colour when the animated decoder takes
// them, otherwise a still picture from one of the two fallbacks; empty when
// no decoder could make a bitmap, its failure the most telling reason the
// routes found: ERROR_NOT_ENOUGH_MEMORY for memory or a picture over a
// budget, ERROR_NO_SYSTEM_RESOURCES at the GDI quota, ERROR_INVALID_DATA for
// bytes no route can decode (ERROR_INVALID_PARAMETER for none). An animation
// keeps the bytes: a read file's buffer is taken over, lent bytes are copied.
// flags: ZOVA_LOAD_STANDARD_ANIMATION composes the frames by the GIF89a
// rules; ZOVA_LOAD_ALPHA makes them alpha bitmaps.
DecodedPicture LoadGif(PictureBytes bytes, DWORD flags);

// Whether the process is so near its GDI quota that every GIF load is
// refused with ERROR_NO_SYSTEM_RESOURCES, whatever its bytes: a file need
// not be read for it.
bool GifLoadBlockedByGdiQuota();

}  // namespace zova
