#include "boundary/guarded_call.h"
#include "registry/picture_table.h"
#include "render/picture_bitmap_draw.h"

// Only a frame the picture has is drawn: 0 to frameCount-1 of an animation,
// 0 alone of a still picture, as for every call that takes a frame index but
// ZOVA_GetBitmap. Any other index draws nothing and creates nothing.
extern "C" ZOVA_EXPORT int ZOVA_CALL ZOVA_DrawFrame(HDC dc, int destX, int destY, int destWidth, int destHeight,
                                                    HZOVA picture, int frame, int srcX, int srcY) {
    return zova::GuardedCall(0, [&] {
        const zova::PictureUse record(picture);
        if (!record) return 0;
        // The frame's own bitmap where a host asked for one, else the frame
        // composed on the picture's working canvas.
        if (HBITMAP bitmap = zova::FrameOrStillBitmap(*record, frame))
            zova::DrawOneToOne(dc, destX, destY, destWidth, destHeight, bitmap, srcX, srcY, record->hasAlpha);
        return 0;
    });
}
