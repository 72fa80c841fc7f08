// CopyImage for bitmaps.
//
// The copy has the requested size (0: the source's) and holds the source
// scaled to it as StretchBlt scales in HALFTONE mode (linear interpolation,
// as Wine's CopyImage gives). Its format:
// - LR_CREATEDIBSECTION: a DIB section (rows bottom first) of the source's
//   depth and layout; a device source's layout is kept as bit fields.
// - otherwise a device bitmap: the source's format for a device source; for a
//   DIB section source, monochrome if the section has 1 bit per pixel and the
//   screen's format otherwise, as the section is no device format.
// - LR_MONOCHROME in either case: 1 bit per pixel; white pixels become white
//   (1), every other colour black, the rule of a colour-to-monochrome blit.
// LR_COPYDELETEORG deletes the source once the copy is made, as DeleteObject
// would (a bitmap selected into a context stays). A DIB section that is
// selected nowhere, copied at its own size into a device bitmap whose format
// and row order it already has, gives its pixel block to the copy instead of
// being copied: the same pixels, without a second block of the picture's size.
// Other flags are ignored. A type other than IMAGE_BITMAP, an unknown handle
// or a negative size gives null.
#include "raster/bitmap_factory.h"
#include "raster/exported_call.h"
#include "raster/object_table.h"
#include "raster/transfer.h"

using namespace zova::raster;

namespace {

// The section's pixel block moved into a new device bitmap, the section
// deleted; null (the section untouched) when the table has no room.
HBITMAP MoveSectionIntoDeviceBitmap(BitmapRecord& section) {
    auto record = std::make_unique<BitmapRecord>();
    BitmapRecord* bitmap = record.get();
    if (!AddObject(std::move(record))) return nullptr;
    bitmap->surface = std::move(section.surface);
    RemoveObject(section.handle);
    return ToHandle<HBITMAP>(bitmap->handle);
}

}  // namespace

extern "C" {

ZOVA_PLATFORM_API HANDLE WINAPI CopyImage(HANDLE image, UINT type, int width, int height, UINT flags) {
    return GdiCallUnlocking<HANDLE>(nullptr, [&](auto& tableLock) -> HANDLE {
        BitmapRecord* source = FindBitmap(image);
        if (type != IMAGE_BITMAP || !source || width < 0 || height < 0) return nullptr;
        const SharedSurface from = source->surface;
        const int copyWidth = width ? width : from->width();
        const int copyHeight = height ? height : from->height();
        const bool section = (flags & LR_CREATEDIBSECTION) != 0;

        SurfaceFormat format = from->format();
        if (flags & LR_MONOCHROME) format = DeviceFormat(1);
        else if (!section && source->dibSection) format = from->format().IsMonochrome() ? DeviceFormat(1) : ScreenFormat();

        const bool deleteSource = (flags & LR_COPYDELETEORG) != 0;
        const auto deletable = [](const BitmapRecord& bitmap) { return !bitmap.stock && bitmap.selections == 0; };
        // Device bitmaps keep their rows top row first, as such a section does.
        if (deleteSource && deletable(*source) && source->dibSection && !section && copyWidth == from->width() &&
            copyHeight == from->height() && format == from->format() && !from->bottomUp())
            return MoveSectionIntoDeviceBitmap(*source);

        // The scaling runs without the table's lock, on the source's pixels
        // alone; the copy is no object until it is registered.
        tableLock.unlock();
        // The scaled copy below writes every pixel of the new surface.
        auto surface = Surface::Allocate(copyWidth, copyHeight, format, section, Surface::Contents::Undefined);
        if (!surface) return nullptr;
        {
            const SurfaceLocks pixels(from.get());
            // Colour-to-monochrome as a blit from a context with a white background.
            const TransferColours colours;
            StretchBlock(*surface, 0, 0, copyWidth, copyHeight, *from, 0, 0, from->width(), from->height(), HALFTONE,
                         RasterOperation{}, colours);
        }
        tableLock.lock();
        HBITMAP copy = RegisterBitmap(std::move(surface), section);
        // The source may have been deleted, or selected, meanwhile.
        BitmapRecord* original = copy && deleteSource ? FindBitmap(image) : nullptr;
        if (original && original->surface == from && deletable(*original)) RemoveObject(original->handle);
        return copy;
    });
}

}  // extern "C"
