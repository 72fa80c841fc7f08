// The loader behind ZOVA_LoadPictureFile for ".jpg" and ".jpeg" names and
// behind ZOVA_LoadPictureMemory for JPEG bytes: the same bytes give the same
// picture and the same failures, read from a file or handed over.
#pragma once

#include <cstdint>
#include <span>

#include "picture/decoded_picture.h"

namespace zova {

// The largest JPEG file a load reads: 1 GiB, the bound the BMP reader and the
// system picture loader keep. A JPEG whose pixels a bitmap could hold is far
// smaller; the size is checked before any memory is taken for the bytes.
inline constexpr uint64_t kMaxJpegFileBytes = uint64_t{1} << 30;

// The still picture the bytes of a JPEG file give, a screen-compatible
// bitmap sized by GetObjectW; the codec reads them in place and keeps
// nothing of them. Without a picture, `failure` says why: not a JPEG we
// decode (ERROR_INVALID_DATA), a picture or codec memory beyond its bound or
// memory lacking (ERROR_NOT_ENOUGH_MEMORY), or the GDI quota
// (ERROR_NO_SYSTEM_RESOURCES).
DecodedPicture LoadJpeg(std::span<const uint8_t> bytes);

}  // namespace zova
