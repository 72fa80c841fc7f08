#include "registry/picture_table.h"
#include "zova_gdi_guards.h"

// No stretch mode is set: the one the host chose for its context applies.
extern "C" ZOVA_EXPORT int ZOVA_CALL ZOVA_DrawStretch(HDC dc, int destX, int destY, int destWidth, int destHeight,
                                                      HZOVA picture, int srcX, int srcY, int srcWidth,
                                                      int srcHeight) {
    const zova::PictureRecord* record = zova::FindPicture(picture);
    if (!record) return 0;
    zova::MemoryDC sourceDC(dc);
    if (!sourceDC) return 0;
    zova::Selection selected(sourceDC.get(), record->bitmap);
    StretchBlt(dc, destX, destY, destWidth, destHeight, sourceDC.get(), srcX, srcY, srcWidth, srcHeight, SRCCOPY);
    return 0;
}
