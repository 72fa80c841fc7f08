// The loader behind ZOVA_LoadPictureFile for ".jpg" and ".jpeg" names, and
// behind ZOVA_LoadPictureMemory for JPEG bytes.
#pragma once

#include <cstdint>
#include <span>

#include "picture/decoded_picture.h"

namespace zova {

// The still picture a JPEG file gives, a screen-compatible bitmap sized by
// GetObjectW; empty when the file cannot be read as a JPEG.
DecodedPicture LoadJpegFile(LPCWSTR path);

// The same from the bytes of a JPEG file in memory, read by the codec from
// the buffer: the same bytes give the same picture.
DecodedPicture LoadJpegBytes(std::span<const uint8_t> bytes);

}  // namespace zova
