#include <mutex>

#include "boundary/guarded_call.h"
#include "registry/picture_table_storage.h"

// Once the slot is empty no new call can find the picture; a draw or save
// already under way on another thread still holds it. The free waits for
// that one to finish with the bitmaps, so that when it returns they are gone
// (unless a query still holds the record for a moment: the last holder
// destroys it).
extern "C" ZOVA_EXPORT int ZOVA_CALL ZOVA_FreePicture(HZOVA picture) {
    return zova::GuardedCall(0, [&] {
        zova::PictureRef record = zova::ThePictureTable().Remove(picture);
        if (!record) {
            SetLastError(ERROR_INVALID_HANDLE);
            return 0;
        }
        { const std::lock_guard<std::mutex> waitForUse(record->bitmapUse); }
        return 1;
    });
}
