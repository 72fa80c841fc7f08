// Saving a frame's bitmap as a PNG file.
#pragma once

#include <cstdint>

#include "zova_platform.h"

namespace zova {

// Writes `bitmap` (selected nowhere; an alpha bitmap when `hasAlpha`) as a
// width x height PNG file `fileName`, replacing an existing file, whole or
// not at all: 8-bit RGB, or straight RGBA for a picture with alpha.
// ERROR_SUCCESS, or why not (a code of the failure table: the pixels'
// ERROR_INVALID_DATA or ERROR_NOT_ENOUGH_MEMORY, the file's
// ERROR_PATH_NOT_FOUND, ERROR_ACCESS_DENIED, ERROR_DISK_FULL, and
// ERROR_INVALID_PARAMETER for a null or empty name).
DWORD SavePngFile(HBITMAP bitmap, bool hasAlpha, int32_t width, int32_t height, LPCWSTR fileName);

}  // namespace zova
