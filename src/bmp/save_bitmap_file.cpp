#include "bmp/bmp_writer.h"
#include "boundary/guarded_call.h"

// Any frame's bitmap, in the 40-byte header layout every reader opens.
extern "C" ZOVA_EXPORT int ZOVA_CALL ZOVA_SaveBitmapFile(HZOVA picture, int frame, LPCWSTR fileName) {
    return zova::GuardedCall(0, [&] {
        if (!fileName) return 0;
        HBITMAP bitmap = ZOVA_GetBitmap(picture, frame);
        if (!bitmap) return 0;
        return zova::WriteBitmapFile(bitmap, fileName, zova::BmpLayout::kPlainInfoHeader);
    });
}
