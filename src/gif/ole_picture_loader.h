// The operating system's picture loader (OLE Automation's OleLoadPicture over
// a stream of the file's bytes), looked up at run time on every call, as a
// fallback for GIF files. It is handed the bytes the load read, so the file
// is not opened again for it.
#pragma once

#include <cstdint>
#include <span>

#include "zova_platform.h"

namespace zova {

// A DIB section copy of the bitmap of the picture the bytes of a picture
// file make, at its size in screen pixels, owned by the caller, or null. The
// loader reads a stream holding a copy of the bytes. width and height
// receive that size when the picture loaded (also when the copy failed);
// otherwise they are untouched.
HBITMAP LoadOlePicture(std::span<const uint8_t> bytes, int32_t* width, int32_t* height);

}  // namespace zova
