#include "bmp/bmp_writer.h"
#include "boundary/guarded_call.h"

// The bitmap of frame 0: the picture's own, or an animation's first frame.
extern "C" ZOVA_EXPORT int ZOVA_CALL ZOVA_SavePicture(HZOVA picture, LPCWSTR fileName) {
    return zova::GuardedCall(0, [&] {
        if (!fileName) return 0;
        HBITMAP bitmap = ZOVA_GetBitmap(picture, 0);
        if (!bitmap) return 0;
        return zova::WriteBitmapFile(bitmap, fileName);
    });
}
