// The loader behind ZOVA_LoadPictureFile for ".bmp" names.
#pragma once

#include "zova.h"

namespace zova {

// Lets the platform read the file as a device bitmap in the display's format
// and registers it as a still picture. 0 when the platform refuses the file.
HZOVA LoadBitmapFile(LPCWSTR fileName);

}  // namespace zova
