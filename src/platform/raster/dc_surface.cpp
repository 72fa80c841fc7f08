/*
 * Finds the surface a context draws on and gathers the colours and section flags that a transfer
 * between two contexts needs.
 */
#include "raster/dc_surface.h"

#include <memory>

#include "raster/screen_config.h"

namespace zova::raster {
namespace {

SharedSurface ScreenSurface() {
    // Guarded by the object table's lock, like every object; never destroyed.
    static SharedSurface* screen = new SharedSurface();
    // A failed allocation leaves the pointer null, so the next call tries again.
    if (!*screen) *screen = Surface::Allocate(Screen().width, Screen().height, ScreenFormat(), false);
    return *screen;
}

}  // namespace

SharedSurface SurfaceOf(DeviceContextRecord& dc) {
    if (dc.IsMemory()) return dc.bitmap->surface;
    return ScreenSurface();
}

TransferColours ColoursFor(const DeviceContextRecord& destination, const DeviceContextRecord* source) {
    TransferColours colours;
    colours.monochromeRules = true;
    colours.sourceBackground = source ? source->background : RGB(255, 255, 255);
    colours.destinationBackground = destination.background;
    colours.destinationText = destination.text;
    // The memory check comes first because a screen context also holds a bitmap record, which is
    // not what it draws on.
    colours.sourceIsSection = source && source->IsMemory() && source->bitmap->dibSection;
    colours.destinationIsSection = destination.IsMemory() && destination.bitmap->dibSection;
    return colours;
}

}  // namespace zova::raster
