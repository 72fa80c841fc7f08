#include "registry/bitmap_file_loader.h"

#include "registry/picture_table.h"

namespace zova {

HZOVA LoadBitmapFile(LPCWSTR fileName) {
    // Width and height 0: the file's own size.
    HBITMAP bitmap = static_cast<HBITMAP>(LoadImageW(nullptr, fileName, IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE));
    if (!bitmap) return 0;
    return RegisterStillPicture(bitmap, fileName);
}

}  // namespace zova
