// AlphaBlend between device contexts (the pixel work is AlphaBlendBlock's).
//
// What it accepts and returns, as Windows' GDI does (as Wine shows it),
// checked in this order:
// - an unknown destination or source context: FALSE;
// - a negative extent on either side (AlphaBlend does not mirror), a source
//   rectangle not wholly inside the source bitmap (also one of no pixels
//   that starts outside it), or, within one bitmap, a source rectangle that
//   overlaps the destination rectangle: FALSE, ERROR_INVALID_PARAMETER;
// - nothing to draw (an extent of 0, or a destination rectangle wholly off
//   its bitmap): TRUE;
// - AC_SRC_ALPHA with a source that has no alpha (anything but 32-bit
//   pixels of masks 0xFF0000, 0xFF00, 0xFF): FALSE, ERROR_INVALID_PARAMETER;
// - otherwise the blend, TRUE.
// Of the BLENDFUNCTION, only AlphaFormat's AC_SRC_ALPHA bit and
// SourceConstantAlpha count: the system ignores the other bits of
// AlphaFormat, and BlendOp and BlendFlags, whose only defined value is 0.
// The destination's stretch mode plays no part. The thread's last error is
// left alone on success.
#include "raster/alpha_blend.h"
#include "raster/dc_surface.h"
#include "raster/exported_call.h"

using namespace zova::raster;

namespace {

// The rectangle of a surface that an origin and extents name.
struct Rectangle {
    int64_t x, y, width, height;

    bool Inside(const Surface& surface) const {
        return x >= 0 && y >= 0 && x + width <= surface.width() && y + height <= surface.height();
    }
    bool Overlaps(const Rectangle& other) const {
        return x < other.x + other.width && other.x < x + width && y < other.y + other.height &&
               other.y < y + height;
    }
    bool Empty() const { return width == 0 || height == 0; }
    bool Reaches(const Surface& surface) const {
        return x < surface.width() && x + width > 0 && y < surface.height() && y + height > 0;
    }
};

BOOL Refuse(DWORD error) {
    SetLastError(error);
    return FALSE;
}

}  // namespace

extern "C" {

ZOVA_PLATFORM_API BOOL WINAPI AlphaBlend(HDC dest, int x, int y, int width, int height, HDC src, int srcX, int srcY,
                                         int srcWidth, int srcHeight, BLENDFUNCTION blend) {
    return GdiCallUnlocking<BOOL>(FALSE, [&](auto& tableLock) -> BOOL {
        DeviceContextRecord* destinationContext = FindDC(dest);
        DeviceContextRecord* sourceContext = FindDC(src);
        if (!destinationContext || !sourceContext) return Refuse(ERROR_INVALID_HANDLE);
        const SharedSurface destination = SurfaceOf(*destinationContext);
        const SharedSurface source = SurfaceOf(*sourceContext);
        if (!destination || !source) return Refuse(ERROR_NOT_ENOUGH_MEMORY);
        // A surface's size and format never change: what follows needs no lock
        // until the pixels.
        tableLock.unlock();

        const Rectangle to{x, y, width, height};
        const Rectangle from{srcX, srcY, srcWidth, srcHeight};
        if (width < 0 || height < 0 || srcWidth < 0 || srcHeight < 0) return Refuse(ERROR_INVALID_PARAMETER);
        if (!from.Inside(*source)) return Refuse(ERROR_INVALID_PARAMETER);
        if (destination == source && to.Overlaps(from)) return Refuse(ERROR_INVALID_PARAMETER);
        if (to.Empty() || from.Empty() || !to.Reaches(*destination)) return TRUE;
        BlendRule rule;
        rule.sourceAlpha = (blend.AlphaFormat & AC_SRC_ALPHA) != 0;
        rule.constantAlpha = blend.SourceConstantAlpha;
        if (rule.sourceAlpha && !IsBlendFormat(source->format())) return Refuse(ERROR_INVALID_PARAMETER);

        const SurfaceLocks pixels(destination.get(), source.get());
        AlphaBlendBlock(*destination, to.x, to.y, to.width, to.height, *source, from.x, from.y, from.width,
                        from.height, rule);
        return TRUE;
    });
}

}  // extern "C"
