// The JPEG save behind ZOVA_SaveJpegFile.
#pragma once

#include "zova.h"

namespace zova {

// Writes a bitmap (selected nowhere; the export passes frame 0's) as a JPEG
// file (YCbCr, chroma halved both ways) at the given quality (clamped into 1
// to 100 by the codec). The file is encoded in memory and then written whole
// through ReplacingFile under its UTF-16 name, so any name the file system
// takes is saved, and a failed save creates or changes no file of that name.
// False on failure, with the last error set last to why: ERROR_NOT_SUPPORTED
// for a depth other than 16, 24 and 32 bits or a side beyond 65535 pixels,
// ERROR_INVALID_HANDLE for a bitmap the platform cannot describe,
// ERROR_INVALID_PARAMETER for a missing name, the file's reason (no such
// folder, not allowed, disk full), ERROR_NOT_ENOUGH_MEMORY, or the GDI quota.
bool SaveJpegFile(HBITMAP bitmap, LPCWSTR fileName, int quality);

}  // namespace zova
