// Objects as a whole: deleting, describing and counting them.
//
// Choices where Windows leaves room:
// - DeleteObject of a stock object does nothing and returns TRUE; of a
//   bitmap or brush still selected into a context, FALSE (it stays usable);
//   of a device context, FALSE (DeleteDC or ReleaseDC release those).
// - GetObjectW describes bitmaps only: a BITMAP record (bmType 0; bmWidthBytes
//   WORD-aligned for device bitmaps, DWORD-aligned for DIB sections; bmBits
//   only for sections) when the buffer holds one, the record's size when the
//   buffer is null, and 0 for a smaller buffer. Brushes have no LOGBRUSH
//   here and give 0, as do contexts and unknown handles.
// - GetGuiResources counts live contexts (screen contexts until ReleaseDC),
//   bitmaps and brushes, whatever process handle is passed, except null.
//   It answers GR_GDIOBJECTS only; every other kind, the peak counts among
//   them, gives 0.
// - The objects it counts are those the process's GDI object quota bounds
//   (GdiObjectQuota, object_table.h): as on Windows, a creation that would
//   exceed it gives a null handle.
#include <cstring>

#include "raster/exported_call.h"
#include "zova_dib_geometry.h"

using namespace zova::raster;

extern "C" {

ZOVA_PLATFORM_API BOOL WINAPI DeleteObject(HGDIOBJ object) {
    return GdiCall<BOOL>(FALSE, [&]() -> BOOL {
        GdiRecord* record = FindObject(object);
        if (!record) return FALSE;
        if (record->stock) return TRUE;
        if (BitmapRecord* bitmap = FindBitmap(object)) {
            if (bitmap->selections > 0) return FALSE;
        } else if (BrushRecord* brush = FindBrush(object)) {
            if (brush->selections > 0) return FALSE;
        } else {
            return FALSE;
        }
        RemoveObject(record->handle);
        return TRUE;
    });
}

ZOVA_PLATFORM_API int WINAPI GetObjectW(HANDLE object, int size, LPVOID buffer) {
    return GdiCall(0, [&] {
        BitmapRecord* bitmap = FindBitmap(object);
        if (!bitmap) return 0;
        if (!buffer) return static_cast<int>(sizeof(BITMAP));
        if (size < static_cast<int>(sizeof(BITMAP))) return 0;
        const Surface& surface = *bitmap->surface;
        const int bitsPerPixel = surface.format().bitsPerPixel;
        BITMAP description{};
        description.bmType = 0;
        description.bmWidth = surface.width();
        description.bmHeight = surface.height();
        // Device bitmaps report rows padded to a WORD, as Windows does.
        const uint64_t rowBytes =
            bitmap->dibSection ? surface.stride() : zova::AlignedRowBytes(surface.width(), bitsPerPixel, 2);
        description.bmWidthBytes = static_cast<LONG>(rowBytes);
        description.bmPlanes = 1;
        description.bmBitsPixel = static_cast<WORD>(bitsPerPixel);
        description.bmBits = bitmap->dibSection ? surface.bits() : nullptr;
        std::memcpy(buffer, &description, sizeof(description));
        return static_cast<int>(sizeof(BITMAP));
    });
}

ZOVA_PLATFORM_API DWORD WINAPI GetObjectType(HGDIOBJ object) {
    return GdiCall<DWORD>(0, [&]() -> DWORD {
        GdiRecord* record = FindObject(object);
        if (!record) return 0;
        switch (record->kind) {
        case ObjectKind::Bitmap: return OBJ_BITMAP;
        case ObjectKind::Brush: return OBJ_BRUSH;
        case ObjectKind::MemoryDC: return OBJ_MEMDC;
        case ObjectKind::ScreenDC: return OBJ_DC;
        }
        return 0;
    });
}

ZOVA_PLATFORM_API DWORD WINAPI GetGuiResources(HANDLE process, DWORD flags) {
    return GdiCall<DWORD>(0, [&]() -> DWORD {
        if (!process) return 0;
        if (flags == GR_GDIOBJECTS) return CountedObjects();
        return 0;
    });
}

}  // extern "C"
