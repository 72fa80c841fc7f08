#include "boundary/guarded_call.h"
#include "registry/picture_table.h"
#include "render/picture_bitmap_draw.h"

// Coordinates and sizes go to the platform as they are: the picture's own size
// is not consulted, clipping is the platform's.
extern "C" ZOVA_EXPORT int ZOVA_CALL ZOVA_Draw(HDC dc, int destX, int destY, int destWidth, int destHeight,
                                               HZOVA picture, int srcX, int srcY) {
    return zova::GuardedCall(0, [&] {
        const zova::PictureUse record(picture);
        if (record)
            zova::DrawOneToOne(dc, destX, destY, destWidth, destHeight, record->bitmap, srcX, srcY, record->hasAlpha);
        return 0;
    });
}
