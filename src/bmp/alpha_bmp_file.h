// The BMP file of a picture with per-pixel alpha: 32 bits a pixel behind a
// BITMAPV5HEADER whose masks name the fourth byte alpha, so that readers of
// BMP files (Windows' own, browsers, image libraries) take the transparency
// with the colours.
#pragma once

#include "zova_platform.h"

namespace zova {

// Writes the alpha bitmap `bitmap` (picture/alpha_bitmap.h) as `fileName`,
// its colours taken back from premultiplied to straight, as the format holds
// them. ERROR_SUCCESS, or the code bmp/bmp_writer.h names for why not, with
// nothing left behind; ERROR_NOT_SUPPORTED for a bitmap that is not an
// alpha bitmap.
DWORD WriteAlphaFileOrSayWhy(HBITMAP bitmap, LPCWSTR fileName);

}  // namespace zova
