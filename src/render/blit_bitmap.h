// The one transfer the opaque drawing functions share.
#pragma once

#include "zova.h"

namespace zova {

// Copies a rectangle of `source` (a bitmap selected nowhere) onto `dc` at one
// to one, through a memory context of its own that is deleted before it
// returns. `dc` is changed only by the transfer. False, with nothing drawn,
// for a null bitmap or one that cannot be selected.
bool BlitBitmap(HDC dc, int destX, int destY, int width, int height, HBITMAP source, int srcX, int srcY);

}  // namespace zova
