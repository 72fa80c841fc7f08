/*
 * Gets a bitmap from a file name or from bytes and hands its ownership to StillPicture; a null
 * handle gives an empty picture.
 */
#include "registry/bitmap_file_loader.h"

#include <utility>

#include "zova_bitmap_bytes.h"

namespace zova {

DecodedPicture LoadBitmapFile(LPCWSTR fileName) {
    // Width and height 0: the file's own size.
    BitmapObject bitmap(static_cast<HBITMAP>(LoadImageW(nullptr, fileName, IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE)));
    if (!bitmap) return {};
    return StillPicture(std::move(bitmap));
}

DecodedPicture LoadBitmapBytes(std::span<const uint8_t> bytes) {
    // ZOVA_LoadPictureMemory's span comes from a DWORD size, so this cast loses nothing.
    BitmapObject bitmap(ZovaLoadBitmapFileBytes(bytes.data(), static_cast<DWORD>(bytes.size())));
    if (!bitmap) return {};
    return StillPicture(std::move(bitmap));
}

}  // namespace zova
