// The one way from a picture file's bytes to a picture, for both loads:
// ZOVA_LoadPictureFile once it has read the file, ZOVA_LoadPictureMemory
// with the host's bytes. The loads differ only in how they tell the type
// (by the name, by the content) and in who holds the bytes.
#pragma once

#include "picture/decoded_picture.h"
#include "picture/picture_bytes.h"
#include "zova.h"

namespace zova {

// The picture the bytes of a file of `type` (ZOVA_TYPE_BITMAP, _JPEG, _GIF
// or _PNG) give with the load's flags, or an empty one with the decoder's
// reason; ERROR_NOT_SUPPORTED for any other type.
DecodedPicture DecodeBytes(int type, PictureBytes bytes, DWORD flags);

}  // namespace zova
