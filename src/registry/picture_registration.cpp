#include "registry/picture_registration.h"

#include <cstdint>
#include <utility>

#include "registry/picture_table.h"

namespace zova {
namespace {

// Moves the picture's bitmaps into a new record. Null when memory for the
// record or its frame arrays is lacking; the bitmaps then stay the picture's,
// which releases them.
OwnedPictureRecord RecordOf(DecodedPicture& picture) {
    OwnedPictureRecord record = NewPictureRecord();
    if (!record) return nullptr;
    if (!picture.frames.empty()) {
        if (picture.frames.size() > INT32_MAX) return nullptr;
        if (!AllocateFrameArrays(*record, static_cast<int32_t>(picture.frames.size()))) return nullptr;
        for (size_t i = 0; i < picture.frames.size(); ++i) {
            record->frameBitmaps[i] = picture.frames[i].bitmap.release();
            record->frameDelays[i] = picture.frames[i].delay;
        }
    }
    record->bitmap = picture.bitmap.release();
    record->frameSource = picture.frameSource.release();
    record->width = picture.width;
    record->height = picture.height;
    record->loopCount = picture.loopCount;
    record->transparentColour = picture.transparentColour;
    record->hasAlpha = picture.hasAlpha;
    return record;
}

// Gives the record its copies of the names; false when memory for one is lacking.
bool KeepOrigin(PictureRecord& record, const PictureOrigin& origin) {
    if (origin.fileName) {
        record.fileName = CopyWideString(origin.fileName);
        if (!record.fileName) return false;
    }
    if (origin.resourceName) {
        if (IS_INTRESOURCE(origin.resourceName)) {
            // An integer identifier travels in the pointer; it is kept as the value.
            record.resourceName = reinterpret_cast<ULONG_PTR>(origin.resourceName);
        } else {
            WCHAR* copy = CopyWideString(origin.resourceName);
            if (!copy) return false;
            record.resourceName = reinterpret_cast<ULONG_PTR>(copy);
        }
    }
    return true;
}

}  // namespace

HZOVA RegisterDecodedPicture(DecodedPicture picture, const PictureOrigin& origin) {
    OwnedPictureRecord record = RecordOf(picture);
    if (!record || !KeepOrigin(*record, origin)) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return 0;
    }
    const HZOVA handle = RegisterPicture(std::move(record));
    // A full table is a table that cannot grow: memory, as for any budget.
    SetLastError(handle > 0 ? ERROR_SUCCESS : ERROR_NOT_ENOUGH_MEMORY);
    return handle;
}

HZOVA RegisterLoadedPicture(DecodedPicture picture, const PictureOrigin& origin) {
    if (!picture) {
        SetLastError(picture.failure);
        return 0;
    }
    return RegisterDecodedPicture(std::move(picture), origin);
}

}  // namespace zova
