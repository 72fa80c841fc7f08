// One frame drawn with a colour left out, or stretched: the frame's pixels
// (what ZOVA_GetBitmap gives for it), drawn as ZOVA_DrawTransparent and
// ZOVA_DrawStretch draw a picture's bitmap. As ZOVA_DrawFrame, they draw only
// a frame the picture has: 0 to frameCount-1 of an animation, 0 alone of a
// still picture.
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
        HBITMAP bitmap = zova::FrameOrStillBitmap(*record, frame);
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
        if (HBITMAP bitmap = zova::FrameOrStillBitmap(*record, frame))
            zova::DrawStretched(dc, destX, destY, destWidth, destHeight, bitmap, srcX, srcY, srcWidth, srcHeight,
                                record->hasAlpha);
        return 0;
    });
}
