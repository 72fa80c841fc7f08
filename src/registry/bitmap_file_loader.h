// The loader behind ZOVA_LoadPictureFile for ".bmp" names.
#pragma once

#include <cstdint>
#include <span>

#include "zova.h"

namespace zova {

// Lets the platform read the file as a device bitmap in the display's format
// and registers it as a still picture. 0 when the platform refuses the file.
HZOVA LoadBitmapFile(LPCWSTR fileName);

// The same from the bytes of a bitmap file in memory: the platform makes the
// bitmap by the rules its file loader follows, so the picture is the one the
// file gives. The record has no file name.
HZOVA LoadBitmapBytes(std::span<const uint8_t> bytes);

}  // namespace zova
