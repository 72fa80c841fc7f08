#include "picture/frame_pixels.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

#include "picture/alpha_bitmap.h"
#include "picture/failure_code.h"
#include "zova_gdi_guards.h"

namespace zova {
namespace {

// The bitmap's own pixels, top row first, 4 bytes each with no gap between
// rows: an alpha bitmap's as stored, any other's through GetDIBits.
bool ReadWholeBitmap(HBITMAP bitmap, bool hasAlpha, const BITMAP& size, uint8_t* pixels) {
    const size_t stride = static_cast<size_t>(size.bmWidth) * 4;
    if (hasAlpha) return ReadAlphaBitmap(bitmap, pixels, stride);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = size.bmWidth;
    info.bmiHeader.biHeight = -size.bmHeight;  // top row first
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    ScreenDC screen;
    if (!screen) return false;
    if (GetDIBits(screen.get(), bitmap, 0, static_cast<UINT>(size.bmHeight), pixels, &info, DIB_RGB_COLORS) !=
        size.bmHeight)
        return false;
    // GetDIBits leaves the fourth byte to the platform.
    for (size_t i = 3; i < stride * static_cast<size_t>(size.bmHeight); i += 4) pixels[i] = 255;
    return true;
}

}  // namespace

bool CopyFramePixels(HBITMAP bitmap, bool hasAlpha, int32_t width, int32_t height, uint8_t* rows, size_t stride,
                     PixelForm form) {
    BITMAP size{};
    if (!bitmap || GetObjectW(bitmap, sizeof(size), &size) != sizeof(size) || size.bmWidth <= 0 ||
        size.bmHeight <= 0 || (hasAlpha && !IsAlphaBitmap(bitmap))) {
        SetLastError(ERROR_INVALID_DATA);
        return false;
    }
    const size_t rowBytes = static_cast<size_t>(width) * 4;
    const bool direct = size.bmWidth == width && size.bmHeight == height && stride == rowBytes;
    std::vector<uint8_t> scratch;
    uint8_t* pixels = rows;
    if (!direct) {
        try {
            scratch.resize(static_cast<size_t>(size.bmWidth) * 4 * static_cast<size_t>(size.bmHeight));
        } catch (const std::bad_alloc&) {
            SetLastError(ERROR_NOT_ENOUGH_MEMORY);
            return false;
        }
        pixels = scratch.data();
    }
    SetLastError(ERROR_SUCCESS);
    if (!ReadWholeBitmap(bitmap, hasAlpha, size, pixels)) {
        SetLastError(GetLastError() == ERROR_SUCCESS ? ERROR_INVALID_DATA : GetLastError());
        return false;
    }
    if (!direct) {
        const int32_t shownWidth = std::min<int32_t>(width, size.bmWidth);
        const int32_t shownHeight = std::min<int32_t>(height, size.bmHeight);
        const uint8_t outsideAlpha = hasAlpha ? 0 : 255;
        for (int32_t y = 0; y < height; ++y) {
            uint8_t* target = rows + stride * static_cast<size_t>(y);
            size_t copied = 0;
            if (y < shownHeight) {
                copied = static_cast<size_t>(shownWidth) * 4;
                std::memcpy(target, scratch.data() + static_cast<size_t>(size.bmWidth) * 4 * static_cast<size_t>(y),
                            copied);
            }
            for (size_t x = copied; x < rowBytes; x += 4) {
                target[x] = target[x + 1] = target[x + 2] = 0;
                target[x + 3] = outsideAlpha;
            }
        }
    }
    if (hasAlpha && form == PixelForm::kStraight) {
        for (int32_t y = 0; y < height; ++y) {
            uint8_t* pixel = rows + stride * static_cast<size_t>(y);
            for (int32_t x = 0; x < width; ++x, pixel += 4) {
                const uint8_t alpha = pixel[3];
                if (alpha == 255) continue;
                pixel[0] = StraightChannel(pixel[0], alpha);
                pixel[1] = StraightChannel(pixel[1], alpha);
                pixel[2] = StraightChannel(pixel[2], alpha);
            }
        }
    }
    return true;
}

}  // namespace zova
