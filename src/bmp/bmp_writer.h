// Writing a device bitmap as a BMP file of its own depth.
#pragma once

#include "zova.h"

namespace zova {

// Writes `bitmap` (selected nowhere) to `fileName`, replacing an existing
// file. Returns 1 when the whole file was written; 0 when the platform cannot
// describe the bitmap, the name is null, pixel memory is lacking, or the file
// cannot be created or written, and then no file is left behind.
int WriteBitmapFile(HBITMAP bitmap, LPCWSTR fileName);

}  // namespace zova
