// AlphaBlend of a 640 x 480 frame of premultiplied 32-bit pixels against a
// plain BitBlt of the same pixels: one to one, and doubled onto 1280 x 960
// (against StretchBlt doubling them), onto a 32-bit DIB section and onto a
// bitmap compatible with the (32-bit) screen. Two frames: one like a picture
// with alpha (mostly transparent or opaque, soft edges between), and one
// where every pixel is partly transparent, the most arithmetic there is.
//
// Figures are microseconds per call (best of several runs); the ratios are
// AlphaBlend's time over the plain transfer's, 1 meaning as fast. Every
// buffer is allocated once before the runs, so the memory mode matters
// little; it is printed all the same.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>

#include "bench_text.h"
#include "zova.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kWidth = 640, kHeight = 480;

double BestMicroseconds(const std::function<void()>& call) {
    double best = 1e30;
    for (int run = 0; run < 9; ++run) {
        constexpr int kCalls = 40;
        const auto start = Clock::now();
        for (int i = 0; i < kCalls; ++i) call();
        GdiFlush();
        best = std::min(best, std::chrono::duration<double>(Clock::now() - start).count() * 1e6 / kCalls);
    }
    return best;
}

HBITMAP Section32(int width, int height, uint32_t** pixels) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    *pixels = static_cast<uint32_t*>(bits);
    return bitmap;
}

// Premultiplied white-to-blue discs on a transparent ground, their edges
// soft over four pixels: most pixels wholly transparent or opaque.
uint32_t PicturePixel(int x, int y) {
    const double cx = std::fmod(x, 160.0) - 80, cy = std::fmod(y, 160.0) - 80;
    const double edge = 60 - std::sqrt(cx * cx + cy * cy);
    const uint32_t alpha = edge <= 0 ? 0 : edge >= 4 ? 255 : static_cast<uint32_t>(edge * 255 / 4);
    const uint32_t blue = alpha, green = alpha * (x & 0xFF) / 255, red = alpha * (y & 0xFF) / 255;
    return alpha << 24 | red << 16 | green << 8 | blue;
}

// Every pixel partly transparent.
uint32_t HazePixel(int x, int y) {
    const uint32_t alpha = 1 + static_cast<uint32_t>(x * 7 + y * 3) % 254;
    const uint32_t colour = alpha * static_cast<uint32_t>((x ^ y) & 0xFF) / 255;
    return alpha << 24 | colour << 16 | (alpha / 2) << 8 | colour / 3;
}

struct Target {
    const char* name;
    HDC dc;
};

}  // namespace

int main() {
    std::printf("alpha_blend_bench: %d x %d premultiplied frames, microseconds per call; %s\n", kWidth, kHeight,
                zova::bench::MemoryMode().c_str());
    HDC screen = GetDC(nullptr);
    std::printf("screen: %d bits\n", GetDeviceCaps(screen, BITSPIXEL));
    uint32_t* framePixels = nullptr;
    HBITMAP frame = Section32(kWidth, kHeight, &framePixels);
    HDC frameDC = CreateCompatibleDC(screen);
    HGDIOBJ previousFrame = SelectObject(frameDC, frame);

    uint32_t* unused = nullptr;
    HBITMAP sectionBitmap = Section32(2 * kWidth, 2 * kHeight, &unused);
    HBITMAP deviceBitmap = CreateCompatibleBitmap(screen, 2 * kWidth, 2 * kHeight);
    HDC sectionDC = CreateCompatibleDC(screen), deviceDC = CreateCompatibleDC(screen);
    HGDIOBJ previousSection = SelectObject(sectionDC, sectionBitmap);
    HGDIOBJ previousDevice = SelectObject(deviceDC, deviceBitmap);
    ReleaseDC(nullptr, screen);
    const Target targets[] = {{"32-bit DIB section", sectionDC}, {"screen-compatible bitmap", deviceDC}};

    const BLENDFUNCTION perPixel{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    const struct {
        const char* name;
        uint32_t (*pixel)(int, int);
    } frames[] = {{"picture (mostly transparent or opaque)", PicturePixel}, {"haze (every pixel partly transparent)", HazePixel}};
    for (const auto& kind : frames) {
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) framePixels[y * kWidth + x] = kind.pixel(x, y);
        GdiFlush();
        std::printf("\n%s\n", kind.name);
        std::printf("  %-26s %-22s %10s %10s %8s\n", "destination", "", "AlphaBlend", "plain", "ratio");
        for (const Target& target : targets) {
            // Every call blends onto what the last left: the destination's
            // pixels settle, but the work per pixel stays the same.
            const double blit = BestMicroseconds(
                [&] { BitBlt(target.dc, 0, 0, kWidth, kHeight, frameDC, 0, 0, SRCCOPY); });
            const double blend = BestMicroseconds([&] {
                AlphaBlend(target.dc, 0, 0, kWidth, kHeight, frameDC, 0, 0, kWidth, kHeight, perPixel);
            });
            std::printf("  %-26s %-22s %10.1f %10.1f %8.2f\n", target.name, "one to one (BitBlt)", blend, blit,
                        blend / blit);
            SetStretchBltMode(target.dc, COLORONCOLOR);
            const double stretch = BestMicroseconds([&] {
                StretchBlt(target.dc, 0, 0, 2 * kWidth, 2 * kHeight, frameDC, 0, 0, kWidth, kHeight, SRCCOPY);
            });
            const double stretchBlend = BestMicroseconds([&] {
                AlphaBlend(target.dc, 0, 0, 2 * kWidth, 2 * kHeight, frameDC, 0, 0, kWidth, kHeight, perPixel);
            });
            std::printf("  %-26s %-22s %10.1f %10.1f %8.2f\n", target.name, "doubled (StretchBlt)", stretchBlend,
                        stretch, stretchBlend / stretch);
            std::printf("  %-26s %-22s %10.1f %10.1f %8.2f\n", target.name, "doubled (BitBlt 1:1)", stretchBlend,
                        blit, stretchBlend / blit);
        }
    }

    SelectObject(sectionDC, previousSection);
    SelectObject(deviceDC, previousDevice);
    SelectObject(frameDC, previousFrame);
    DeleteDC(sectionDC);
    DeleteDC(deviceDC);
    DeleteDC(frameDC);
    DeleteObject(sectionBitmap);
    DeleteObject(deviceBitmap);
    DeleteObject(frame);
    return 0;
}
