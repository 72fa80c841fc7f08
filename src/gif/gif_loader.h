// The loader behind ZOVA_LoadPictureFile for ".gif" names.
#pragma once

#include <cstdint>
#include <span>

#include "zova.h"

namespace zova {

// Registers the picture a GIF file gives and returns its handle; 0 when no
// decoder could make a bitmap, -1 when the picture table cannot grow.
// flags: ZOVA_LOAD_STANDARD_ANIMATION composes the frames by the GIF89a rules.
HZOVA LoadGifFile(LPCWSTR path, DWORD flags = 0);

// The same from the bytes of a GIF file in memory, through the same three
// routes: the same bytes give the same picture. The bytes are not kept.
HZOVA LoadGifBytes(std::span<const uint8_t> bytes, DWORD flags);

}  // namespace zova
