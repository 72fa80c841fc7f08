// The loader behind ZOVA_LoadPictureFile for ".jpg" and ".jpeg" names.
#pragma once

#include "zova.h"

namespace zova {

// Registers the still picture a JPEG file gives and returns its handle; 0 when
// the file cannot be read as a JPEG, -1 when the picture table cannot grow.
HZOVA LoadJpegFile(LPCWSTR path);

}  // namespace zova
