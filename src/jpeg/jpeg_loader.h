// The loader behind ZOVA_LoadPictureFile for ".jpg" and ".jpeg" names, and
// behind ZOVA_LoadPictureMemory for JPEG bytes.
#pragma once

#include <cstdint>
#include <span>

#include "picture/decoded_picture.h"

namespace zova {

// The largest JPEG file a load reads: 1 GiB, the bound the BMP reader and the
// system picture loader keep. A JPEG whose pixels a bitmap could hold is far
// smaller; the size is checked before any memory is taken for the bytes.
inline constexpr uint64_t kMaxJpegFileBytes = uint64_t{1} << 30;

// The still picture a JPEG file gives, a screen-compatible bitmap sized by
// GetObjectW. The file is opened by its UTF-16 name, so any name the file
// system takes loads, and read whole (up to kMaxJpegFileBytes) for the
// decoding LoadJpegBytes does. Without a picture, `failure` says why: no such
// file or folder, not allowed, not a JPEG we decode (ERROR_INVALID_DATA), a
// file, picture or codec memory beyond its bound or memory lacking
// (ERROR_NOT_ENOUGH_MEMORY), or the GDI quota (ERROR_NO_SYSTEM_RESOURCES).
DecodedPicture LoadJpegFile(LPCWSTR path);

// The same from the bytes of a JPEG file in memory, read by the codec from
// the buffer: the same bytes give the same picture, and the same failures.
DecodedPicture LoadJpegBytes(std::span<const uint8_t> bytes);

}  // namespace zova
