// What the platform layer's tests share: the support library's helpers, over
// the Windows API names only, and the library's own GDI owners
// (zova::BitmapObject holds each loaded bitmap).
#pragma once

#include <string>
#include <vector>

#include "test_support.h"
#include "zova_gdi_guards.h"

namespace zova::test {

// Writes the bytes as a file of the folder and loads it as a bitmap with
// LoadImageW: from the file (LR_LOADFROMFILE) unless the flags say otherwise,
// at the file's size unless a width and height are given.
inline HBITMAP LoadBitmapBytes(const TempDir& folder, const std::string& name, const std::vector<uint8_t>& bytes,
                               UINT flags = LR_LOADFROMFILE, int width = 0, int height = 0) {
    const WideString path = WriteTestFile(folder, name, bytes);
    return static_cast<HBITMAP>(LoadImageW(nullptr, path.c_str(), IMAGE_BITMAP, width, height, flags));
}

}  // namespace zova::test

