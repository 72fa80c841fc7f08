#include "registry/still_picture_record.h"

extern "C" ZOVA_EXPORT HZOVA ZOVA_CALL ZOVA_LoadPictureResource(HINSTANCE instance, LPCWSTR resourceName) {
    HBITMAP bitmap = LoadBitmapW(instance, resourceName);
    if (!bitmap) return 0;
    zova::PictureRecord* record = zova::NewStillPictureRecord(bitmap, nullptr);
    if (!record) return 0;
    if (IS_INTRESOURCE(resourceName)) {
        // An integer identifier travels in the pointer; it is kept as the value.
        record->resourceName = reinterpret_cast<ULONG_PTR>(resourceName);
    } else {
        WCHAR* copy = zova::CopyWideString(resourceName);
        if (!copy) {
            zova::DestroyPictureRecord(record);
            return 0;
        }
        record->resourceName = reinterpret_cast<ULONG_PTR>(copy);
    }
    return zova::RegisterPicture(record);
}
