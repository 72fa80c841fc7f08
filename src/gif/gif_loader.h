// The loader behind ZOVA_LoadPictureFile for ".gif" names.
#pragma once

#include "zova.h"

namespace zova {

// Registers the picture a GIF file gives and returns its handle; 0 when no
// decoder could make a bitmap, -1 when the picture table cannot grow.
HZOVA LoadGifFile(LPCWSTR path);

}  // namespace zova
