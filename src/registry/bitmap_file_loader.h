// The loader behind ZOVA_LoadPictureFile for ".bmp" names, and behind
// ZOVA_LoadPictureMemory for bitmap file bytes.
#pragma once

#include <cstdint>
#include <span>

#include "picture/decoded_picture.h"

namespace zova {

// Lets the platform read the file as a device bitmap in the display's format:
// a still picture sized by GetObjectW, or an empty one when the platform
// refuses the file, its failure the file's fault as the platform names it
// (ERROR_FILE_NOT_FOUND, ERROR_PATH_NOT_FOUND, ERROR_ACCESS_DENIED,
// ERROR_NOT_ENOUGH_MEMORY) or ERROR_INVALID_DATA. The one load that takes a
// name rather than bytes: the reader is the system's own (USER32's
// LoadImageW with LR_LOADFROMFILE), which opens the file itself.
DecodedPicture LoadBitmapFile(LPCWSTR fileName);

// The same from the bytes of a bitmap file in memory: the platform makes the
// bitmap by the rules its file loader follows, so the picture is the one the
// file gives.
DecodedPicture LoadBitmapBytes(std::span<const uint8_t> bytes);

}  // namespace zova
