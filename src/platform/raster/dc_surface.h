// Where a device context draws: the bitmap selected into a memory context,
// or the virtual screen, a surface of the screen's size and format shared by
// every screen context and allocated the first time anything draws on it or
// reads from it.
#pragma once

#include "raster/gdi_objects.h"
#include "raster/pixel_converter.h"

namespace zova::raster {

// Null only when the screen's surface cannot be allocated. Called under the
// object table's lock; the result stays usable after it is let go.
SharedSurface SurfaceOf(DeviceContextRecord& dc);

// The monochrome rules of a transfer from source to destination (source may be null).
TransferColours ColoursFor(const DeviceContextRecord& destination, const DeviceContextRecord* source);

}  // namespace zova::raster
