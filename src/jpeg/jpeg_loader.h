// The loader behind ZOVA_LoadPictureFile for ".jpg" and ".jpeg" names.
#pragma once

#include <cstdint>
#include <span>

#include "zova.h"

namespace zova {

// Registers the still picture a JPEG file gives and returns its handle; 0 when
// the file cannot be read as a JPEG, -1 when the picture table cannot grow.
HZOVA LoadJpegFile(LPCWSTR path);

// The same from the bytes of a JPEG file in memory, read by the codec from
// the buffer: the same bytes give the same picture. The record has no file name.
HZOVA LoadJpegBytes(std::span<const uint8_t> bytes);

}  // namespace zova
