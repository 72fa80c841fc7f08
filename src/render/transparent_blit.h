// Drawing a bitmap with one colour left out, shared by the transparent
// drawing functions.
#pragma once

#include "zova.h"

namespace zova {

// Draws the rectangle (srcX, srcY, destWidth x destHeight) of `image`, a
// bitmap of width x height selected nowhere, onto `dc` at (destX, destY),
// leaving out every pixel of colour `key` (ZOVA_TOP_LEFT_COLOUR: the colour of
// the image's top-left pixel). The image is first copied into a bitmap
// compatible with `dc`, so the key is found among the colours `dc` holds. The
// host's context keeps its colours and objects.
void DrawTransparentThroughCopy(HDC dc, int destX, int destY, int destWidth, int destHeight, HBITMAP image,
                                int width, int height, int srcX, int srcY, COLORREF key);

// The same pixels, without the copy where none is needed: when `image` is a
// device bitmap of the same format as `dc`'s pixels, it is drawn from
// directly, through the mask alone. Otherwise as DrawTransparentThroughCopy.
void DrawTransparent(HDC dc, int destX, int destY, int destWidth, int destHeight, HBITMAP image, int width,
                     int height, int srcX, int srcY, COLORREF key);

}  // namespace zova
