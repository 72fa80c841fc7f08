#include "boundary/guarded_call.h"
#include "registry/picture_table.h"
#include "render/picture_bitmap_draw.h"

// No stretch mode is set: the one the host chose for its context applies.
extern "C" ZOVA_EXPORT int ZOVA_CALL ZOVA_DrawStretch(HDC dc, int destX, int destY, int destWidth, int destHeight,
                                                      HZOVA picture, int srcX, int srcY, int srcWidth,
                                                      int srcHeight) {
    return zova::GuardedCall(0, [&] {
        const zova::PictureUse record(picture);
        if (!record) return 0;
        zova::DrawStretched(dc, destX, destY, destWidth, destHeight, record->bitmap, srcX, srcY, srcWidth, srcHeight,
                            record->hasAlpha);
        return 0;
    });
}
