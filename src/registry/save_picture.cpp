// The three saves: the picture is found and held for its bitmap's use (a
// draw of the same picture on another thread waits), and the writers are
// handed the bitmap alone; the BMP writer also whether it carries alpha.
#include "bmp/bmp_writer.h"
#include "boundary/guarded_call.h"
#include "jpeg/jpeg_saver.h"
#include "png/png_saver.h"
#include "registry/picture_table.h"

namespace {

// The bitmap of a frame of a held picture to be saved under `fileName`, or
// null with the reason set.
HBITMAP SavedBitmap(zova::PictureRecord& record, int frame, LPCWSTR fileName) {
    if (!fileName) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    // A still picture has frame 0 alone, as in every call taking a frame.
    if (record.frameCount == 0 && frame != 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    HBITMAP bitmap = zova::DrawnBitmap(record, frame);
    if (!bitmap && record.frameCount == 0) SetLastError(ERROR_INVALID_HANDLE);
    return bitmap;
}

zova::BitmapAlpha AlphaOf(const zova::PictureRecord& record) {
    return record.hasAlpha ? zova::BitmapAlpha::kPremultiplied : zova::BitmapAlpha::kNone;
}

}  // namespace

// The bitmap of frame 0: the picture's own, or an animation's first frame;
// of a picture with alpha, the file with its alpha (bmp/alpha_bmp_file.h).
extern "C" ZOVA_EXPORT int ZOVA_CALL ZOVA_SavePicture(HZOVA picture, LPCWSTR fileName) {
    return zova::GuardedCall(0, [&] {
        const zova::PictureUse record(picture);
        if (!record) return 0;
        HBITMAP bitmap = SavedBitmap(*record, 0, fileName);
        if (!bitmap) return 0;
        return zova::WriteBitmapFile(bitmap, fileName, zova::BmpLayout::kMasksInHeader, AlphaOf(*record));
    });
}

// Any frame's bitmap, in the 40-byte header layout every reader opens; with
// alpha as above.
extern "C" ZOVA_EXPORT int ZOVA_CALL ZOVA_SaveBitmapFile(HZOVA picture, int frame, LPCWSTR fileName) {
    return zova::GuardedCall(0, [&] {
        const zova::PictureUse record(picture);
        if (!record) return 0;
        HBITMAP bitmap = SavedBitmap(*record, frame, fileName);
        if (!bitmap) return 0;
        return zova::WriteBitmapFile(bitmap, fileName, zova::BmpLayout::kPlainInfoHeader, AlphaOf(*record));
    });
}

extern "C" ZOVA_EXPORT int ZOVA_CALL ZOVA_SaveJpegFile(HZOVA picture, LPCWSTR fileName, int quality) {
    return zova::GuardedCall(0, [&] {
        const zova::PictureUse record(picture);
        if (!record) return 0;
        HBITMAP bitmap = SavedBitmap(*record, 0, fileName);
        if (!bitmap) return 0;
        return zova::SaveJpegFile(bitmap, fileName, quality) ? 1 : 0;
    });
}

// One frame (0 for a still picture), straight RGBA where the picture has alpha.
extern "C" ZOVA_EXPORT int ZOVA_CALL ZOVA_SavePngFile(HZOVA picture, int frame, LPCWSTR fileName) {
    return zova::GuardedCall(0, [&] {
        const zova::PictureUse record(picture);
        if (!record) return 0;
        if (!fileName) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return 0;
        }
        HBITMAP bitmap = zova::FrameOrStillBitmap(*record, frame);
        if (!bitmap) return 0;
        const DWORD saved = zova::SavePngFile(bitmap, record->hasAlpha, record->width, record->height, fileName);
        SetLastError(saved);
        return saved == ERROR_SUCCESS ? 1 : 0;
    });
}
