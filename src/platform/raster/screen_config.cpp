#include "raster/screen_config.h"

#include <cstdlib>
#include <cstring>

namespace zova::raster {
namespace {

// Dots per inch outside this range are not a plausible display; they keep the default.
constexpr int kMinDotsPerInch = 24;
constexpr int kMaxDotsPerInch = 2400;

// Reads a whole decimal number; false unless the text holds nothing else.
bool ParseWholeNumber(const char* begin, const char* end, int* value) {
    if (begin == end) return false;
    long result = 0;
    for (const char* p = begin; p != end; ++p) {
        if (*p < '0' || *p > '9') return false;
        result = result * 10 + (*p - '0');
        if (result > kMaxDotsPerInch) return false;
    }
    *value = static_cast<int>(result);
    return true;
}

bool PlausibleDpi(int dpi) { return dpi >= kMinDotsPerInch && dpi <= kMaxDotsPerInch; }

ScreenConfig ParseScreenConfig(const char* bitsPerPixel, const char* dotsPerInch) {
    ScreenConfig config;
    if (bitsPerPixel) {
        if (std::strcmp(bitsPerPixel, "16") == 0) config.bitsPerPixel = 16;
        else if (std::strcmp(bitsPerPixel, "24") == 0) config.bitsPerPixel = 24;
        else if (std::strcmp(bitsPerPixel, "32") == 0) config.bitsPerPixel = 32;
    }
    if (dotsPerInch) {
        const char* end = dotsPerInch + std::strlen(dotsPerInch);
        const char* comma = std::strchr(dotsPerInch, ',');
        int x = 0;
        int y = 0;
        if (!comma) {
            if (ParseWholeNumber(dotsPerInch, end, &x) && PlausibleDpi(x)) config.dpiX = config.dpiY = x;
        } else if (ParseWholeNumber(dotsPerInch, comma, &x) && ParseWholeNumber(comma + 1, end, &y) &&
                   PlausibleDpi(x) && PlausibleDpi(y)) {
            config.dpiX = x;
            config.dpiY = y;
        }
    }
    return config;
}

}  // namespace

const ScreenConfig& Screen() {
    // A function-local static: initialised once, thread-safe, before first use.
    static const ScreenConfig config = ParseScreenConfig(std::getenv("ZOVA_SCREEN_BPP"), std::getenv("ZOVA_SCREEN_DPI"));
    return config;
}

}  // namespace zova::raster
