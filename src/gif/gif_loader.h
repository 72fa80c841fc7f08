// The loader behind ZOVA_LoadPictureFile for ".gif" names, and behind
// ZOVA_LoadPictureMemory for GIF bytes.
#pragma once

#include <cstdint>
#include <span>

#include "picture/decoded_picture.h"

namespace zova {

// The picture a GIF file gives: an animation with its frames, delays, loop
// count and transparent colour when the animated decoder takes the file,
// otherwise a still picture from one of the two fallbacks; empty when no
// decoder could make a bitmap, its failure the most telling reason the
// routes found: ERROR_FILE_NOT_FOUND, ERROR_PATH_NOT_FOUND or
// ERROR_ACCESS_DENIED for a file that cannot be read, ERROR_NOT_ENOUGH_MEMORY
// for memory or a picture over a budget, ERROR_NO_SYSTEM_RESOURCES at the
// GDI quota, ERROR_INVALID_DATA for a file no route can decode.
// flags: ZOVA_LOAD_STANDARD_ANIMATION composes the frames by the GIF89a rules.
DecodedPicture LoadGifFile(LPCWSTR path, DWORD flags = 0);

// The same from the bytes of a GIF file in memory, through the same three
// routes: the same bytes give the same picture. The bytes are not kept.
DecodedPicture LoadGifBytes(std::span<const uint8_t> bytes, DWORD flags);

}  // namespace zova
