// One frame of a picture as a bitmap of the command's own.
//
// The library saves frame 0 of a picture and draws transparently only its main
// bitmap, and the bitmaps it hands out stay its own. So to save or transform
// frame i the command draws that frame onto a canvas of its own and, where the
// library has to work on it, makes a picture of the canvas (PictureFromBitmap).
#pragma once

#include "zova.h"
#include "zova_gdi_guards.h"

namespace zova::cli {

// A new screen-compatible bitmap of `size` holding frame `frame` of an
// animation, or the picture itself when `animated` is false. A picture with
// alpha is blended over black: where it has no pixel the bitmap is black, as
// the library's own composition leaves a canvas no image reached. Null when
// the platform could not make the canvas.
BitmapObject RenderFrame(HZOVA picture, bool animated, int frame, SIZE size);

}  // namespace zova::cli
