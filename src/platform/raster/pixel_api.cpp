// Single pixels: GetPixel and SetPixel.
//
// SetPixel stores the pixel value the colour maps to (the nearest table
// entry for indexed surfaces, the channels' top bits for masked ones) and
// returns the colour that value reads back as. Outside the surface both give
// CLR_INVALID ((COLORREF)-1). The top byte of a COLORREF is ignored.
#include "raster/dc_surface.h"
#include "raster/exported_call.h"

using namespace zova::raster;

extern "C" {

ZOVA_PLATFORM_API COLORREF WINAPI GetPixel(HDC dc, int x, int y) {
    return GdiCall<COLORREF>(CLR_INVALID, [&]() -> COLORREF {
        DeviceContextRecord* record = FindDC(dc);
        const SharedSurface surface = record ? SurfaceOf(*record) : nullptr;
        if (!surface || !surface->Contains(x, y)) return CLR_INVALID;
        const SurfaceLocks pixels(surface.get());
        return surface->format().layout.ColourOf(surface->ReadPixel(x, y));
    });
}

ZOVA_PLATFORM_API COLORREF WINAPI SetPixel(HDC dc, int x, int y, COLORREF colour) {
    return GdiCall<COLORREF>(CLR_INVALID, [&]() -> COLORREF {
        DeviceContextRecord* record = FindDC(dc);
        const SharedSurface surface = record ? SurfaceOf(*record) : nullptr;
        if (!surface || !surface->Contains(x, y)) return CLR_INVALID;
        const SurfaceLocks pixels(surface.get());
        const ColourLayout& layout = surface->format().layout;
        const uint32_t value = layout.PixelOf(colour & 0xFFFFFF) & surface->access().valueMask;
        surface->WritePixel(x, y, value);
        return layout.ColourOf(value);
    });
}

}  // extern "C"
