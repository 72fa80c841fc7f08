#include "boundary/guarded_call.h"
#include "registry/picture_table.h"
#include "render/picture_bitmap_draw.h"

// Only a frame the picture has is drawn. A still picture has no frames, and an
// index outside 0..frameCount-1 names none: both draw nothing and create
// nothing.
extern "C" ZOVA_EXPORT int ZOVA_CALL ZOVA_DrawFrame(HDC dc, int destX, int destY, int destWidth, int destHeight,
                                                    HZOVA picture, int frame, int srcX, int srcY) {
    return zova::GuardedCall(0, [&] {
        const zova::PictureUse record(picture);
        if (!record || frame < 0 || frame >= record->frameCount) return 0;
        // The frame's own bitmap where a host asked for one, else the frame
        // composed on the picture's working canvas.
        if (HBITMAP bitmap = zova::DrawnBitmap(*record, frame))
            zova::DrawOneToOne(dc, destX, destY, destWidth, destHeight, bitmap, srcX, srcY, record->hasAlpha);
        return 0;
    });
}
