#include "registry/bitmap_file_loader.h"

#include <utility>

#include "picture/failure_code.h"
#include "zova_bitmap_bytes.h"

namespace zova {
namespace {

// Why the platform made no bitmap of a bitmap file. Its loader names the
// file's own faults (no such file or folder, no right to read it, memory),
// while a file it finds no bitmap in leaves the last error as its mapping of
// the file set it, ERROR_SUCCESS: undecodable, unless the process is at its
// GDI quota. Cleared before the load, so nothing from before stands in for
// the reason.
DecodedPicture RefusedBitmapFile() { return FailedPicture(LastFailureOfGdiLoad(ERROR_INVALID_DATA)); }

}  // namespace

DecodedPicture LoadBitmapFile(LPCWSTR fileName) {
    SetLastError(ERROR_SUCCESS);
    // The system's loader takes the name: the bitmap is the one every program
    // gets of the file from it. Width and height 0: the file's own size.
    BitmapObject bitmap(static_cast<HBITMAP>(LoadImageW(nullptr, fileName, IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE)));
    if (!bitmap) return RefusedBitmapFile();
    return StillPicture(std::move(bitmap));
}

DecodedPicture LoadBitmapBytes(std::span<const uint8_t> bytes) {
    SetLastError(ERROR_SUCCESS);
    BitmapObject bitmap(ZovaLoadBitmapFileBytes(bytes.data(), static_cast<DWORD>(bytes.size())));
    if (!bitmap) return RefusedBitmapFile();
    return StillPicture(std::move(bitmap));
}

}  // namespace zova
