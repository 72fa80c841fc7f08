// Solid brushes and FillRect.
//
// FillRect fills [left, right) x [top, bottom), clipped to the surface; an
// empty or inverted rectangle fills nothing and still succeeds. The brush's
// colour is stored as the nearest pixel value of the surface's format (so a
// monochrome surface gets black or white, whichever is nearer).
#include <memory>

#include "raster/dc_surface.h"
#include "raster/exported_call.h"
#include "raster/transfer.h"

using namespace zova::raster;

extern "C" {

ZOVA_PLATFORM_API HBRUSH WINAPI CreateSolidBrush(COLORREF colour) {
    return GdiCall<HBRUSH>(nullptr, [&]() -> HBRUSH {
        auto brush = std::make_unique<BrushRecord>();
        brush->colour = colour & 0xFFFFFF;
        BrushRecord* record = brush.get();
        if (!AddObject(std::move(brush))) return nullptr;
        return ToHandle<HBRUSH>(record->handle);
    });
}

ZOVA_PLATFORM_API int WINAPI FillRect(HDC dc, const RECT* rect, HBRUSH brush) {
    return GdiCallUnlocking(0, [&](auto& tableLock) {
        DeviceContextRecord* record = FindDC(dc);
        BrushRecord* fill = FindBrush(brush);
        if (!record || !fill || !rect) return 0;
        const SharedSurface surface = SurfaceOf(*record);
        if (!surface) return 0;
        const COLORREF colour = fill->colour;
        tableLock.unlock();
        const SurfaceLocks pixels(surface.get());
        const int64_t width = int64_t{rect->right} - rect->left;
        const int64_t height = int64_t{rect->bottom} - rect->top;
        if (width <= 0 || height <= 0) return 1;
        const uint32_t value = surface->format().layout.PixelOf(colour);
        FillBlock(*surface, rect->left, rect->top, width, height, value, RopMasks{});
        return 1;
    });
}

}  // extern "C"
