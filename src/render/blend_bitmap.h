// The one blended transfer the draws of pictures with alpha share, and
// ZOVA_DrawAlpha for every picture.
#pragma once

#include <cstdint>

#include "zova.h"

namespace zova {

// Blends a rectangle of `source` (a bitmap selected nowhere) over `dc`,
// stretched to the destination rectangle, through AlphaBlend: with the
// bitmap's per-pixel alpha when `perPixelAlpha` (an alpha bitmap,
// picture/alpha_bitmap.h), times `opacity` (0-255).
// - The source rectangle is clipped to the bitmap first, the destination
//   with it in proportion: AlphaBlend refuses a source reaching beyond its
//   bitmap, while the opaque draws clip it.
// - Negative sizes mirror, as StretchBlt mirrors: the clipped rectangle is
//   turned around in a scratch bitmap, since AlphaBlend takes positive
//   sizes only.
// False, with nothing drawn, when nothing of the source lies in the bitmap
// or the transfer fails.
bool BlendBitmap(HDC dc, int destX, int destY, int destWidth, int destHeight, HBITMAP source, int srcX, int srcY,
                 int srcWidth, int srcHeight, uint8_t opacity, bool perPixelAlpha);

}  // namespace zova
