// The IPicture object the OLE picture loader returns: one bitmap, its size
// in HIMETRIC units, and a reference count.
#pragma once

#include "zova_platform.h"

namespace zova::platform {

// Wraps a bitmap of pixelWidth x pixelHeight pixels in a new picture object
// with one reference. The picture owns the bitmap from then on and deletes it
// with its last Release. On failure the bitmap is deleted and the result is a
// failure code.
HRESULT CreateBitmapPicture(HBITMAP bitmap, int pixelWidth, int pixelHeight, IPicture** picture);

// Pixels to HIMETRIC (hundredths of a millimetre) at a resolution in dots per
// inch, rounded to nearest, so that MulDiv(result, dpi, 2540) gives the pixels back.
LONG PixelsToHimetric(int pixels, int dotsPerInch);

}  // namespace zova::platform
