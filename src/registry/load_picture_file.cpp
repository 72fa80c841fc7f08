// ZOVA_LoadPictureFile and ZOVA_LoadPictureFileEx: the type told by the name,
// the file read once, and its bytes decoded as ZOVA_LoadPictureMemory
// decodes a host's (decode_picture_bytes.h), so the same bytes give the same
// picture either way.
#include <utility>

#include "boundary/guarded_call.h"
#include "gif/animated/gif_head.h"
#include "gif/gif_loader.h"
#include "jpeg/jpeg_loader.h"
#include "picture/file_bytes.h"
#include "picture/picture_bytes.h"
#include "png/png_limits.h"
#include "registry/bitmap_file_loader.h"
#include "registry/decode_picture_bytes.h"
#include "registry/load_flags.h"
#include "registry/picture_registration.h"

namespace {

// The largest file of a type that is read into memory; a larger one is
// refused (ERROR_NOT_ENOUGH_MEMORY) before any memory is taken for it.
uint64_t MaxFileBytes(int type) {
    switch (type) {
    case ZOVA_TYPE_JPEG: return zova::kMaxJpegFileBytes;
    case ZOVA_TYPE_GIF: return zova::gif::kMaxGifFileBytes;
    case ZOVA_TYPE_PNG: return zova::png::kMaxPngFileBytes;
    default: return 0;
    }
}

zova::DecodedPicture LoadNamedFile(LPCWSTR fileName, DWORD flags) {
    const int type = ZOVA_GetPictureFileType(fileName);
    // Not a type we read: the file is not touched.
    if (type == ZOVA_TYPE_UNKNOWN) return zova::FailedPicture(ERROR_NOT_SUPPORTED);
    // The system's own bitmap loader (USER32's LoadImageW) takes the name and
    // opens the file itself.
    if (type == ZOVA_TYPE_BITMAP) return zova::LoadBitmapFile(fileName);
    // At the GDI quota every route of a GIF load is refused: the file is not
    // read for it.
    if (type == ZOVA_TYPE_GIF && zova::GifLoadBlockedByGdiQuota())
        return zova::FailedPicture(ERROR_NO_SYSTEM_RESOURCES);
    // No such file or folder, no right to read it, too large, empty: the
    // read says which.
    zova::FileBytes file = zova::ReadWholeFile(fileName, MaxFileBytes(type));
    if (file.failure != ERROR_SUCCESS) return zova::FailedPicture(file.failure);
    return zova::DecodeBytes(type, zova::PictureBytes::Read(std::move(file)), flags);
}

HZOVA LoadByType(LPCWSTR fileName, DWORD flags) {
    return zova::RegisterLoadedPicture(LoadNamedFile(fileName, flags), {.fileName = fileName});
}

}  // namespace

extern "C" ZOVA_EXPORT HZOVA ZOVA_CALL ZOVA_LoadPictureFile(LPCWSTR fileName) {
    return zova::GuardedCall<HZOVA>(0, [&] {
        if (!fileName) return zova::RegisterLoadedPicture(zova::FailedPicture(ERROR_INVALID_PARAMETER));
        return LoadByType(fileName, 0);
    });
}

extern "C" ZOVA_EXPORT HZOVA ZOVA_CALL ZOVA_LoadPictureFileEx(LPCWSTR fileName, DWORD flags) {
    return zova::GuardedCall<HZOVA>(0, [&] {
        if (!fileName || !zova::KnownLoadFlags(flags))
            return zova::RegisterLoadedPicture(zova::FailedPicture(ERROR_INVALID_PARAMETER));
        return LoadByType(fileName, flags);
    });
}
