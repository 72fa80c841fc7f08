#include "registry/bitmap_file_loader.h"

#include "registry/picture_table.h"
#include "zova_bitmap_bytes.h"

namespace zova {

HZOVA LoadBitmapFile(LPCWSTR fileName) {
    // Width and height 0: the file's own size.
    HBITMAP bitmap = static_cast<HBITMAP>(LoadImageW(nullptr, fileName, IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE));
    if (!bitmap) return 0;
    return RegisterStillPicture(bitmap, fileName);
}

HZOVA LoadBitmapBytes(std::span<const uint8_t> bytes) {
    HBITMAP bitmap = ZovaLoadBitmapFileBytes(bytes.data(), static_cast<DWORD>(bytes.size()));
    if (!bitmap) return 0;
    return RegisterStillPicture(bitmap, nullptr);
}

}  // namespace zova
