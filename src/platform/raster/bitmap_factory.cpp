/*
 * Hands finished surfaces over to the object table, which then owns them, and derives a new
 * bitmap's format from a context.
 */
#include "raster/bitmap_factory.h"

#include "raster/object_table.h"

namespace zova::raster {

HBITMAP RegisterBitmap(std::unique_ptr<Surface> surface, bool dibSection) {
    if (!surface) return nullptr;
    auto bitmap = std::make_unique<BitmapRecord>();
    bitmap->surface = std::move(surface);
    bitmap->dibSection = dibSection;
    // Kept because the move empties `bitmap`; the handle is read through it only once the table
    // holds the record.
    BitmapRecord* record = bitmap.get();
    if (!AddObject(std::move(bitmap))) return nullptr;
    return ToHandle<HBITMAP>(record->handle);
}

bool CompatibleFormat(HDC dc, SurfaceFormat* format) {
    if (!dc) {
        *format = ScreenFormat();
        return true;
    }
    DeviceContextRecord* record = FindDC(dc);
    // Here `*format` is left unwritten, so callers must test the result first.
    if (!record) return false;
    *format = record->IsMemory() ? record->bitmap->surface->format() : ScreenFormat();
    return true;
}

HBITMAP NewEmptyBitmap() { return RegisterBitmap(Surface::Allocate(1, 1, DeviceFormat(1), false), false); }

}  // namespace zova::raster
