// ZOVA_DrawAlpha: one frame stretched and blended over the host's context,
// at an opacity of the host's; how a host fades a picture in or out.
#include "boundary/guarded_call.h"
#include "registry/picture_table.h"
#include "render/blend_bitmap.h"

extern "C" ZOVA_EXPORT int ZOVA_CALL ZOVA_DrawAlpha(HDC dc, int destX, int destY, int destWidth, int destHeight,
                                                    HZOVA picture, int frame, int srcX, int srcY, int srcWidth,
                                                    int srcHeight, int opacity) {
    return zova::GuardedCall(0, [&] {
        const zova::PictureUse record(picture);
        if (!record) return 0;
        if (opacity < 0 || opacity > 255 || !dc) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return 0;
        }
        HBITMAP bitmap = zova::FrameOrStillBitmap(*record, frame);
        if (!bitmap) return 0;
        if (!zova::BlendBitmap(dc, destX, destY, destWidth, destHeight, bitmap, srcX, srcY, srcWidth, srcHeight,
                               static_cast<uint8_t>(opacity), record->hasAlpha)) {
            // Nothing of the source rectangle lies in the picture, or the
            // context refused the transfer.
            SetLastError(ERROR_INVALID_PARAMETER);
            return 0;
        }
        SetLastError(ERROR_SUCCESS);
        return 1;
    });
}
