/*
 * Wraps a single bitmap in a picture record and registers it, optionally with a copy of its file
 * name. Building the record comes first, since from then on the bitmap is released through the
 * record.
 */
#include "registry/still_picture_record.h"

namespace zova {

PictureRecord* NewStillPictureRecord(HBITMAP bitmap, const SIZE* size) {
    PictureRecord* record = NewPictureRecord();
    if (!record) {
        if (bitmap) DeleteObject(bitmap);
        return nullptr;
    }
    record->bitmap = bitmap;
    if (size) {
        record->width = size->cx;
        record->height = size->cy;
    } else {
        BITMAP description{};
        // A null bitmap makes GetObjectW return 0, which leaves the size 0 x 0.
        if (GetObjectW(bitmap, sizeof(description), &description) == sizeof(description)) {
            record->width = description.bmWidth;
            record->height = description.bmHeight;
        }
    }
    return record;
}

HZOVA RegisterStillPicture(HBITMAP bitmap, LPCWSTR fileName, const SIZE* size) {
    PictureRecord* record = NewStillPictureRecord(bitmap, size);
    if (!record) return 0;
    if (fileName) {
        record->fileName = CopyWideString(fileName);
        // A name that cannot be copied fails the whole call.
        if (!record->fileName) {
            DestroyPictureRecord(record);
            return 0;
        }
    }
    return RegisterPicture(record);
}

}  // namespace zova
