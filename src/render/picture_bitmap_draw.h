// How the draws of a picture put one of its bitmaps on the host's context:
// an opaque bitmap by transfer, as ever; one with alpha (an alpha bitmap,
// picture/alpha_bitmap.h) blended over what the context holds, source over,
// premultiplied, whatever the draw (a colour key then has no use).
#pragma once

#include "render/blend_bitmap.h"
#include "render/blit_bitmap.h"
#include "render/stretch_bitmap.h"

namespace zova {

inline void DrawOneToOne(HDC dc, int destX, int destY, int width, int height, HBITMAP bitmap, int srcX, int srcY,
                         bool hasAlpha) {
    if (hasAlpha) {
        BlendBitmap(dc, destX, destY, width, height, bitmap, srcX, srcY, width, height, 255, true);
    } else {
        BlitBitmap(dc, destX, destY, width, height, bitmap, srcX, srcY);
    }
}

inline void DrawStretched(HDC dc, int destX, int destY, int destWidth, int destHeight, HBITMAP bitmap, int srcX,
                          int srcY, int srcWidth, int srcHeight, bool hasAlpha) {
    if (hasAlpha) {
        BlendBitmap(dc, destX, destY, destWidth, destHeight, bitmap, srcX, srcY, srcWidth, srcHeight, 255, true);
    } else {
        StretchBitmap(dc, destX, destY, destWidth, destHeight, bitmap, srcX, srcY, srcWidth, srcHeight);
    }
}

}  // namespace zova
