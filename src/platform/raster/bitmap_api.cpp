// Device bitmaps: CreateCompatibleBitmap and CreateBitmap.
//
// A device bitmap's format is the screen's when CreateBitmap is given the
// screen's depth, DeviceFormat(depth) for any other depth, or the format of
// the bitmap it is made compatible with. A compatible bitmap's first contents are
// undefined, as on Windows: its memory is not cleared, since its makers draw
// over it before they read it (a canvas is filled, a copy is blitted over
// the whole of it). CreateBitmap without bits gives 0 (black). A zero width or
// height gives a new 1x1 monochrome bitmap, as on Windows; negative sizes and
// blocks beyond kMaxSurfaceBytes give null. A bitmap made compatible with a
// context holding a DIB section is a DIB section of the same format (rows
// bottom first, cleared, as sections are).
#include <cstring>

#include "raster/bitmap_factory.h"
#include "raster/exported_call.h"
#include "zova_dib_geometry.h"

using namespace zova::raster;

extern "C" {

ZOVA_PLATFORM_API HBITMAP WINAPI CreateCompatibleBitmap(HDC dc, int width, int height) {
    return GdiCallUnlocking<HBITMAP>(nullptr, [&](auto& tableLock) -> HBITMAP {
        SurfaceFormat format;
        if (!CompatibleFormat(dc, &format) || width < 0 || height < 0) return nullptr;
        if (width == 0 || height == 0) return NewEmptyBitmap();
        // Compatible with a DIB section's context: a section of its format,
        // which only such a context can draw in (device bitmaps other than
        // monochrome ones have the screen's depth), as Windows' GDI makes it.
        const DeviceContextRecord* record = dc ? FindDC(dc) : nullptr;
        const bool section = record && record->IsMemory() && record->bitmap->dibSection;
        // The allocation (a section's is cleared) needs no lock.
        tableLock.unlock();
        auto surface = section ? Surface::Allocate(width, height, format, true)
                               : Surface::Allocate(width, height, format, false, Surface::Contents::Undefined);
        tableLock.lock();
        return RegisterBitmap(std::move(surface), section);
    });
}

ZOVA_PLATFORM_API HBITMAP WINAPI CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits) {
    return GdiCallUnlocking<HBITMAP>(nullptr, [&](auto& tableLock) -> HBITMAP {
        if (planes != 1 || !PixelAccessFor(static_cast<int>(bitsPerPixel)) || width < 0 || height < 0) return nullptr;
        if (width == 0 || height == 0) return NewEmptyBitmap();
        tableLock.unlock();
        const int depth = static_cast<int>(bitsPerPixel);
        const SurfaceFormat format = depth == ScreenFormat().bitsPerPixel ? ScreenFormat() : DeviceFormat(depth);
        auto surface = Surface::Allocate(width, height, format, false);
        if (!surface) return nullptr;
        if (bits) {
            // The caller's rows: top row first, each padded to a WORD.
            const size_t sourceStride = static_cast<size_t>(zova::AlignedRowBytes(width, depth, 2));
            const size_t rowBytes = static_cast<size_t>(zova::AlignedRowBytes(width, depth, 1));
            const auto* source = static_cast<const uint8_t*>(bits);
            for (int y = 0; y < height; ++y)
                std::memcpy(surface->Row(y), source + sourceStride * static_cast<size_t>(y), rowBytes);
        }
        tableLock.lock();
        return RegisterBitmap(std::move(surface), false);
    });
}

}  // extern "C"
