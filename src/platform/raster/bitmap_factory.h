// Registers bitmaps in the object table, for every function that makes one.
#pragma once

#include <memory>

#include "raster/gdi_objects.h"
#include "zova_platform.h"

namespace zova::raster {

// Takes the surface (null gives null) and returns the new bitmap's handle, or
// null when the table cannot take it.
HBITMAP RegisterBitmap(std::unique_ptr<Surface> surface, bool dibSection);

// The format a bitmap compatible with a context gets: the format of the
// bitmap selected into a memory context (1x1 monochrome in a new one), the
// screen's for a screen context or null. False for an unknown handle.
bool CompatibleFormat(HDC dc, SurfaceFormat* format);

// What Windows gives for a zero width or height: a new 1x1 monochrome bitmap.
HBITMAP NewEmptyBitmap();

}  // namespace zova::raster
