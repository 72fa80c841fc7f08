// The JPEG save behind ZOVA_SaveJpegFile.
#pragma once

#include "zova.h"

namespace zova {

// Writes the bitmap of frame 0 of the picture as a JPEG file (YCbCr, chroma
// halved both ways) at the given quality (clamped into 1 to 100 by the codec).
// True when the file was written; on failure no file of that name is created
// or changed.
bool SaveJpegFile(HZOVA picture, LPCWSTR fileName, int quality);

}  // namespace zova
