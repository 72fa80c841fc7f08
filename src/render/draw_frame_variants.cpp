// One frame drawn with a colour left out, or stretched: the bitmap that
// ZOVA_GetBitmap gives for the frame, drawn as ZOVA_DrawTransparent and
// ZOVA_DrawStretch draw a picture's bitmap. Nothing is drawn where it gives
// none (a frame the animation does not have); a still picture's one bitmap
// stands for every frame.
#include "boundary/guarded_call.h"
#include "registry/picture_table.h"
#include "render/picture_bitmap_draw.h"
#include "render/transparent_blit.h"

extern "C" ZOVA_EXPORT int ZOVA_CALL ZOVA_DrawFrameTransparent(HDC dc, int destX, int destY, int destWidth,
                                                               int destHeight, HZOVA picture, int frame, int srcX,
                                                               int srcY, COLORREF transparentColour) {
    return zova::GuardedCall(0, [&] {
        const zova::PictureUse record(picture);
        if (!record) return 0;
        HBITMAP bitmap = zova::DrawnBitmap(*record, frame);
        if (!bitmap) return 0;
        // A picture with alpha says itself where it is transparent.
        if (record->hasAlpha) {
            zova::DrawOneToOne(dc, destX, destY, destWidth, destHeight, bitmap, srcX, srcY, true);
            return 0;
        }
        BITMAP size{};
        if (GetObjectW(bitmap, sizeof(size), &size) != sizeof(size)) return 0;
        zova::DrawTransparent(dc, destX, destY, destWidth, destHeight, bitmap, size.bmWidth, size.bmHeight, srcX,
                              srcY, transparentColour);
        return 0;
    });
}

extern "C" ZOVA_EXPORT int ZOVA_CALL ZOVA_DrawFrameStretch(HDC dc, int destX, int destY, int destWidth,
                                                           int destHeight, HZOVA picture, int frame, int srcX,
                                                           int srcY, int srcWidth, int srcHeight) {
    return zova::GuardedCall(0, [&] {
        const zova::PictureUse record(picture);
        if (!record) return 0;
        if (HBITMAP bitmap = zova::DrawnBitmap(*record, frame))
            zova::DrawStretched(dc, destX, destY, destWidth, destHeight, bitmap, srcX, srcY, srcWidth, srcHeight,
                                record->hasAlpha);
        return 0;
    });
}
