// Device contexts: the screen's (GetDC/ReleaseDC), memory contexts, what is
// selected into them, and their colours and modes.
//
// Choices where Windows leaves room:
// - GetDC with a window gives null: this layer has no windows.
// - DeleteDC refuses a screen context (FALSE); it is released with ReleaseDC,
//   and ReleaseDC refuses a memory context (0).
// - Nothing can be selected into a screen context's bitmap slot. (A memory
//   context takes DIB sections of every format, and device bitmaps that are
//   monochrome or of the screen's depth, as on Windows.)
// - Nothing is batched: every call has done its drawing when it returns, so
//   GdiFlush has nothing to wait for.
#include <memory>

#include "raster/dc_surface.h"
#include "raster/exported_call.h"
#include "raster/screen_config.h"

using namespace zova::raster;

namespace {

// The background or text colour of a context, set to colour: the one it
// replaces, CLR_INVALID for an unknown context.
COLORREF ReplaceColour(HDC dc, COLORREF DeviceContextRecord::*field, COLORREF colour) {
    return GdiCall<COLORREF>(CLR_INVALID, [&]() -> COLORREF {
        DeviceContextRecord* record = FindDC(dc);
        if (!record) return CLR_INVALID;
        const COLORREF previous = record->*field;
        record->*field = colour;
        return previous;
    });
}

COLORREF ColourOf(HDC dc, COLORREF DeviceContextRecord::*field) {
    return GdiCall<COLORREF>(CLR_INVALID, [&]() -> COLORREF {
        DeviceContextRecord* record = FindDC(dc);
        return record ? record->*field : CLR_INVALID;
    });
}

HDC NewContext(ObjectKind kind) {
    auto dc = std::make_unique<DeviceContextRecord>(kind);
    DeviceContextRecord* record = dc.get();
    dc->bitmap = StockBitmap();
    dc->brush = StockBrush();
    if (!AddObject(std::move(dc))) return nullptr;
    return ToHandle<HDC>(record->handle);
}

void ReleaseSelections(DeviceContextRecord& dc) {
    if (dc.bitmap && !dc.bitmap->stock) --dc.bitmap->selections;
    if (dc.brush && !dc.brush->stock) --dc.brush->selections;
    dc.bitmap = nullptr;
    dc.brush = nullptr;
}

HGDIOBJ SelectBitmap(DeviceContextRecord& dc, BitmapRecord& bitmap) {
    if (!dc.IsMemory()) return nullptr;
    BitmapRecord* previous = dc.bitmap;
    if (previous == &bitmap) return ToHandle<HGDIOBJ>(previous->handle);
    if (!bitmap.stock && bitmap.selections > 0) return nullptr;  // selected into another context
    // A device bitmap draws only in its device's format: monochrome, or the
    // screen's depth (a memory context is the screen's); Windows' GDI
    // refuses the others, which CreateBitmap can make.
    const int depth = bitmap.surface->format().bitsPerPixel;
    if (!bitmap.dibSection && depth != 1 && depth != Screen().bitsPerPixel) return nullptr;
    if (!previous->stock) --previous->selections;
    if (!bitmap.stock) ++bitmap.selections;
    dc.bitmap = &bitmap;
    return ToHandle<HGDIOBJ>(previous->handle);
}

HGDIOBJ SelectBrush(DeviceContextRecord& dc, BrushRecord& brush) {
    BrushRecord* previous = dc.brush;
    if (previous == &brush) return ToHandle<HGDIOBJ>(previous->handle);
    if (!previous->stock) --previous->selections;
    if (!brush.stock) ++brush.selections;
    dc.brush = &brush;
    return ToHandle<HGDIOBJ>(previous->handle);
}

}  // namespace

extern "C" {

ZOVA_PLATFORM_API HDC WINAPI GetDC(HWND window) {
    return GdiCall<HDC>(nullptr, [&]() -> HDC {
        if (window) return nullptr;
        return NewContext(ObjectKind::ScreenDC);
    });
}

ZOVA_PLATFORM_API int WINAPI ReleaseDC(HWND, HDC dc) {
    return GdiCall(0, [&] {
        DeviceContextRecord* record = FindDC(dc);
        if (!record || record->kind != ObjectKind::ScreenDC) return 0;
        ReleaseSelections(*record);
        RemoveObject(record->handle);
        return 1;
    });
}

ZOVA_PLATFORM_API HDC WINAPI CreateCompatibleDC(HDC dc) {
    return GdiCall<HDC>(nullptr, [&]() -> HDC {
        if (dc && !FindDC(dc)) return nullptr;
        return NewContext(ObjectKind::MemoryDC);
    });
}

ZOVA_PLATFORM_API BOOL WINAPI DeleteDC(HDC dc) {
    return GdiCall<BOOL>(FALSE, [&]() -> BOOL {
        DeviceContextRecord* record = FindDC(dc);
        if (!record || !record->IsMemory()) return FALSE;
        ReleaseSelections(*record);
        RemoveObject(record->handle);
        return TRUE;
    });
}

ZOVA_PLATFORM_API HGDIOBJ WINAPI SelectObject(HDC dc, HGDIOBJ object) {
    return GdiCall<HGDIOBJ>(nullptr, [&]() -> HGDIOBJ {
        DeviceContextRecord* record = FindDC(dc);
        if (!record) return nullptr;
        if (BitmapRecord* bitmap = FindBitmap(object)) return SelectBitmap(*record, *bitmap);
        if (BrushRecord* brush = FindBrush(object)) return SelectBrush(*record, *brush);
        return nullptr;
    });
}

ZOVA_PLATFORM_API HGDIOBJ WINAPI GetCurrentObject(HDC dc, UINT type) {
    return GdiCall<HGDIOBJ>(nullptr, [&]() -> HGDIOBJ {
        DeviceContextRecord* record = FindDC(dc);
        if (!record) return nullptr;
        if (type == OBJ_BITMAP) return ToHandle<HGDIOBJ>(record->IsMemory() ? record->bitmap->handle : StockBitmap()->handle);
        if (type == OBJ_BRUSH) return ToHandle<HGDIOBJ>(record->brush->handle);
        return nullptr;
    });
}

ZOVA_PLATFORM_API int WINAPI GetDeviceCaps(HDC dc, int index) {
    return GdiCall(0, [&] {
        if (!FindDC(dc)) return 0;
        // Memory contexts answer for the screen, as on Windows.
        const ScreenConfig& screen = Screen();
        switch (index) {
        case HORZRES: return screen.width;
        case VERTRES: return screen.height;
        case BITSPIXEL: return screen.bitsPerPixel;
        case PLANES: return 1;
        case LOGPIXELSX: return screen.dpiX;
        case LOGPIXELSY: return screen.dpiY;
        default: return 0;
        }
    });
}

ZOVA_PLATFORM_API COLORREF WINAPI SetBkColor(HDC dc, COLORREF colour) {
    return ReplaceColour(dc, &DeviceContextRecord::background, colour);
}

ZOVA_PLATFORM_API COLORREF WINAPI GetBkColor(HDC dc) { return ColourOf(dc, &DeviceContextRecord::background); }

ZOVA_PLATFORM_API COLORREF WINAPI SetTextColor(HDC dc, COLORREF colour) {
    return ReplaceColour(dc, &DeviceContextRecord::text, colour);
}

ZOVA_PLATFORM_API COLORREF WINAPI GetTextColor(HDC dc) { return ColourOf(dc, &DeviceContextRecord::text); }

ZOVA_PLATFORM_API int WINAPI SetStretchBltMode(HDC dc, int mode) {
    return GdiCall(0, [&] {
        DeviceContextRecord* record = FindDC(dc);
        if (!record || mode < BLACKONWHITE || mode > HALFTONE) return 0;
        const int previous = record->stretchMode;
        record->stretchMode = mode;
        return previous;
    });
}

ZOVA_PLATFORM_API int WINAPI GetStretchBltMode(HDC dc) {
    return GdiCall(0, [&] {
        DeviceContextRecord* record = FindDC(dc);
        return record ? record->stretchMode : 0;
    });
}

ZOVA_PLATFORM_API BOOL WINAPI GdiFlush(void) { return TRUE; }

}  // extern "C"
