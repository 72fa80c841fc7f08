#include "boundary/guarded_call.h"
#include "gif/gif_loader.h"
#include "jpeg/jpeg_loader.h"
#include "png/png_loader.h"
#include "registry/bitmap_file_loader.h"
#include "registry/load_flags.h"
#include "registry/picture_registration.h"

namespace {

zova::DecodedPicture DecodeByType(LPCWSTR fileName, DWORD flags) {
    switch (ZOVA_GetPictureFileType(fileName)) {
    case ZOVA_TYPE_BITMAP: return zova::LoadBitmapFile(fileName);
    case ZOVA_TYPE_JPEG: return zova::LoadJpegFile(fileName);
    case ZOVA_TYPE_GIF: return zova::LoadGifFile(fileName, flags);
    case ZOVA_TYPE_PNG: return zova::LoadPngFile(fileName);
    default: return zova::FailedPicture(ERROR_NOT_SUPPORTED);  // not a type we read: the file is not touched
    }
}

HZOVA LoadByType(LPCWSTR fileName, DWORD flags) {
    return zova::RegisterLoadedPicture(DecodeByType(fileName, flags), {.fileName = fileName});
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
