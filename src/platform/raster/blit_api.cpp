// BitBlt and StretchBlt between device contexts.
//
// Raster operations that use the pattern (brush) are refused (FALSE); those
// that do not use the source (BLACKNESS, WHITENESS, DSTINVERT) accept a null
// source context. Negative extents: BitBlt covers the pixels from origin +
// extent + 1 to origin on both sides (no mirroring), as Windows' GDI does (as
// Wine shows it); StretchBlt with a source covers the same and mirrors where
// the signs of the source and destination extents differ (StretchBlock);
// StretchBlt with an operation that reads no source covers origin + extent
// to origin - 1.
#include "raster/dc_surface.h"
#include "raster/exported_call.h"
#include "raster/extent.h"
#include "raster/transfer.h"

using namespace zova::raster;

namespace {

// What a transfer needs of its two contexts, taken under the object table's
// lock and held after it is let go.
struct BlitEnds {
    SharedSurface destination;
    SharedSurface source;
    TransferColours colours;
    RasterOperation operation;
    int stretchMode = BLACKONWHITE;
};

// Resolves both contexts and the operation; false when any is unusable.
bool ResolveEnds(HDC dest, HDC src, DWORD rop, BlitEnds* ends) {
    DeviceContextRecord* destination = FindDC(dest);
    if (!destination || !DecodeRasterOperation(rop, &ends->operation)) return false;
    ends->destination = SurfaceOf(*destination);
    if (!ends->destination) return false;
    DeviceContextRecord* source = nullptr;
    if (ends->operation.usesSource) {
        source = FindDC(src);
        if (!source) return false;
        ends->source = SurfaceOf(*source);
        if (!ends->source) return false;
    }
    ends->colours = ColoursFor(*destination, source);
    ends->stretchMode = destination->stretchMode;
    return true;
}

}  // namespace

extern "C" {

ZOVA_PLATFORM_API BOOL WINAPI BitBlt(HDC dest, int x, int y, int width, int height, HDC src, int srcX, int srcY,
                                     DWORD rop) {
    return GdiCallUnlocking<BOOL>(FALSE, [&](auto& tableLock) -> BOOL {
        BlitEnds ends;
        if (!ResolveEnds(dest, src, rop, &ends)) return FALSE;
        tableLock.unlock();
        const SurfaceLocks pixels(ends.destination.get(), ends.source.get());
        int64_t dx = x, dy = y, w = width, h = height;
        const int64_t sx = srcX + NormaliseExtent(dx, w, NegativeExtent::ThroughOrigin);
        const int64_t sy = srcY + NormaliseExtent(dy, h, NegativeExtent::ThroughOrigin);
        CopyBlock(*ends.destination, dx, dy, w, h, ends.source.get(), sx, sy, ends.operation, ends.colours);
        return TRUE;
    });
}

ZOVA_PLATFORM_API BOOL WINAPI StretchBlt(HDC dest, int x, int y, int width, int height, HDC src, int srcX, int srcY,
                                         int srcWidth, int srcHeight, DWORD rop) {
    return GdiCallUnlocking<BOOL>(FALSE, [&](auto& tableLock) -> BOOL {
        BlitEnds ends;
        if (!ResolveEnds(dest, src, rop, &ends)) return FALSE;
        tableLock.unlock();
        const SurfaceLocks pixels(ends.destination.get(), ends.source.get());
        if (!ends.source) {
            int64_t dx = x, dy = y, w = width, h = height;
            NormaliseExtent(dx, w, NegativeExtent::BeforeOrigin);
            NormaliseExtent(dy, h, NegativeExtent::BeforeOrigin);
            CopyBlock(*ends.destination, dx, dy, w, h, nullptr, 0, 0, ends.operation, ends.colours);
            return TRUE;
        }
        StretchBlock(*ends.destination, x, y, width, height, *ends.source, srcX, srcY, srcWidth, srcHeight,
                     ends.stretchMode, ends.operation, ends.colours);
        return TRUE;
    });
}

}  // extern "C"
