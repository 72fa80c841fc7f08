// The operating system's picture loader (OLE Automation's OleLoadPicturePath),
// and OleLoadPicture, looked up at run time on every call, as a fallback for GIF files.
#pragma once

#include <cstdint>
#include <span>

#include "zova_platform.h"

namespace zova {

// A DIB section copy of the picture's bitmap at its size in screen pixels,
// owned by the caller, or null. width and height receive that size when the
// picture loaded (also when the copy failed); otherwise they are untouched.
HBITMAP LoadOlePictureFile(LPCWSTR path, int32_t* width, int32_t* height);

// The same from the bytes of a picture file in memory, through OLE
// Automation's OleLoadPicture over a stream holding a copy of them.
HBITMAP LoadOlePictureBytes(std::span<const uint8_t> bytes, int32_t* width, int32_t* height);

}  // namespace zova
