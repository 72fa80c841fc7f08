#include "boundary/guarded_call.h"
#include "registry/picture_table.h"
#include "render/picture_bitmap_draw.h"
#include "render/transparent_blit.h"

extern "C" ZOVA_EXPORT int ZOVA_CALL ZOVA_DrawTransparent(HDC dc, int destX, int destY, int destWidth,
                                                          int destHeight, HZOVA picture, int srcX, int srcY,
                                                          COLORREF transparentColour) {
    return zova::GuardedCall(0, [&] {
        const zova::PictureUse record(picture);
        if (!record) return 0;
        // A picture with alpha says itself where it is transparent.
        if (record->hasAlpha) {
            zova::DrawOneToOne(dc, destX, destY, destWidth, destHeight, record->bitmap, srcX, srcY, true);
            return 0;
        }
        // Drawn from the picture's bitmap itself where its format is the
        // context's; through a copy otherwise (DrawTransparent says when).
        zova::DrawTransparent(dc, destX, destY, destWidth, destHeight, record->bitmap, record->width, record->height,
                              srcX, srcY, transparentColour);
        return 0;
    });
}
