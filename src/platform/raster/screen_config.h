// The virtual screen behind GetDC(NULL): its depth, resolution and dots per
// inch. Read once from the environment, the first time anything asks.
//
//   ZOVA_SCREEN_BPP  "16" (5-6-5), "24" or "32" (the default)
//   ZOVA_SCREEN_DPI  "120" (both axes) or "120,96" (x, y); 96 by default
//
// A value that is not one of these leaves the default in place.
#pragma once

namespace zova::raster {

struct ScreenConfig {
    int bitsPerPixel = 32;
    int width = 1920;
    int height = 1080;
    int dpiX = 96;
    int dpiY = 96;
};

// The configuration of this process; the environment is read on the first call.
const ScreenConfig& Screen();

}  // namespace zova::raster
