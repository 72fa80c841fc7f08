// The JPEG save behind ZOVA_SaveJpegFile.
#pragma once

#include "zova.h"

namespace zova {

// Writes a bitmap (selected nowhere; the export passes frame 0's) as a JPEG file (YCbCr, chroma
// halved both ways) at the given quality (clamped into 1 to 100 by the codec).
// True when the file was written; on failure no file of that name is created
// or changed.
bool SaveJpegFile(HBITMAP bitmap, LPCWSTR fileName, int quality);

}  // namespace zova
