/*
 * Takes the record out of the table before destroying it; returns 0 when the handle has no record.
 */
#include "boundary/guarded_call.h"
#include "registry/picture_table_storage.h"

extern "C" ZOVA_EXPORT int ZOVA_CALL ZOVA_FreePicture(HZOVA picture) {
    return zova::GuardedCall(0, [&] {
        zova::PictureRecord* record = zova::ThePictureTable().Remove(picture);
        if (!record) return 0;
        zova::DestroyPictureRecord(record);
        return 1;
    });
}
