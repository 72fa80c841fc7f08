#include "gif/gif_loader.h"
#include "jpeg/jpeg_loader.h"
#include "registry/bitmap_file_loader.h"
#include "registry/load_flags.h"

namespace {

HZOVA LoadByType(LPCWSTR fileName, DWORD flags) {
    try {
        switch (ZOVA_GetPictureFileType(fileName)) {
        case ZOVA_TYPE_BITMAP: return zova::LoadBitmapFile(fileName);
        case ZOVA_TYPE_JPEG: return zova::LoadJpegFile(fileName);
        case ZOVA_TYPE_GIF: return zova::LoadGifFile(fileName, flags);
        default: return 0;  // not a type we read: the file is not touched
        }
    } catch (...) {
        // A decoder that fails this way made no picture; the host sees 0.
        return 0;
    }
}

}  // namespace

extern "C" ZOVA_EXPORT HZOVA ZOVA_CALL ZOVA_LoadPictureFile(LPCWSTR fileName) {
    if (!fileName) return 0;
    return LoadByType(fileName, 0);
}

extern "C" ZOVA_EXPORT HZOVA ZOVA_CALL ZOVA_LoadPictureFileEx(LPCWSTR fileName, DWORD flags) {
    if (!fileName || !zova::KnownLoadFlags(flags)) return 0;
    return LoadByType(fileName, flags);
}
