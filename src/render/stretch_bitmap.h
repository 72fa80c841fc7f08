// The one stretched transfer the stretching functions share.
#pragma once

#include "zova.h"

namespace zova {

// Stretches a rectangle of `source` (a bitmap selected nowhere) onto `dc`
// through a memory context of its own, in the stretch mode the host chose for
// `dc`. `dc` is changed only by the transfer.
void StretchBitmap(HDC dc, int destX, int destY, int destWidth, int destHeight, HBITMAP source, int srcX, int srcY,
                   int srcWidth, int srcHeight);

}  // namespace zova
