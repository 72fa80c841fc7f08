// Drawing one animation frame with a colour left out, or stretched: the frame
// functions against the picture functions drawing the same frame's bitmap,
// and against what a host had to do before the frame functions, copying the
// frame and wrapping the copy as a picture for every draw. Every frame of the
// sample animation, onto a screen-compatible canvas.
//
// Figures are microseconds per draw (best of several runs); the ratios are
// the frame function's time against the others', above 1 meaning faster.
// Drawing allocates only small blocks, so the memory mode matters little; it
// is printed all the same.
//
// Then blending: ZOVA_DrawAlpha of one 640 x 480 frame with alpha, one to one
// and stretched to twice the size, against ZOVA_DrawFrame of the same frame
// without alpha (goal: at most 3 times its cost), and against a plain loop
// that blends the same premultiplied pixels over a buffer in memory, the
// limit of what any blend costs.
//
// Last, the picture functions on a 640 x 480 opaque picture (a BMP made in
// memory): ZOVA_DrawTransparent one to one, a colour of part of the picture
// as the key, against a memcpy of the picture's pixel bytes (640 x 480 x 4)
// in the same run (goal: at most 8 times); and ZOVA_DrawStretch to half the
// size against twice the size (goal: at most 0.5 of its cost), since a
// shrink reads only the rows and columns it samples.
#include <algorithm>
#include <chrono>
#include <cstring>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "bench_text.h"
#include "gif_writer.h"
#include "zova.h"

namespace {

using zova::bench::AsciiName;
using zova::bench::MemoryMode;

using Clock = std::chrono::steady_clock;

// Microseconds per call of draw(frame), best of the runs, every frame once a round.
double BestMicroseconds(int frames, const std::function<void(int)>& draw) {
    double best = 1e30;
    for (int run = 0; run < 7; ++run) {
        constexpr int kRounds = 50;
        const auto start = Clock::now();
        for (int round = 0; round < kRounds; ++round)
            for (int frame = 0; frame < frames; ++frame) draw(frame);
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        best = std::min(best, seconds * 1e6 / (kRounds * frames));
    }
    return best;
}

// A 640 x 480 animation of two frames, each a full image whose transparent
// index covers a ring and a band of pixels, so that the frames with alpha
// hold both opaque and transparent pixels.
std::vector<uint8_t> AlphaAnimation() {
    constexpr int kWidth = 640, kHeight = 480;
    zova::test::GifPalette palette(256);
    for (int i = 0; i < 256; ++i)
        palette[i] = {static_cast<uint8_t>(i), static_cast<uint8_t>(255 - i), static_cast<uint8_t>(i * 7)};
    zova::test::GifWriter gif;
    gif.Header(kWidth, kHeight, palette).LoopCount(0);
    for (int f = 0; f < 2; ++f) {
        zova::test::GifImage image;
        image.width = kWidth;
        image.height = kHeight;
        image.pixels.resize(static_cast<size_t>(kWidth) * kHeight);
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                const int dx = x - 320, dy = y - 240, ring = (dx * dx + dy * dy) / 1500;
                const bool hole = ring % 3 == 0 || (y / 40 + f) % 4 == 0;
                image.pixels[static_cast<size_t>(y) * kWidth + x] =
                    hole ? 0 : static_cast<uint8_t>(1 + (x + y + f * 13) % 255);
            }
        }
        gif.GraphicControl(1, true, 4, 0).Image(image);
    }
    return gif.Trailer().bytes();
}

// Premultiplied source over a destination, in memory: each channel
// s + d * (255 - alpha) / 255, the division by 255 done as shifts.
void BlendInMemory(const std::vector<uint32_t>& source, std::vector<uint32_t>& destination) {
    for (size_t i = 0; i < source.size(); ++i) {
        const uint32_t s = source[i], d = destination[i];
        const uint32_t keep = 255 - (s >> 24);
        uint32_t rb = (d & 0x00FF00FFu) * keep + 0x00800080u;
        rb = ((rb + ((rb >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
        uint32_t g = ((d >> 8) & 0xFFu) * keep + 0x80u;
        g = ((g + (g >> 8)) >> 8) & 0xFFu;
        destination[i] = (s & 0x00FFFFFFu) + (rb | (g << 8));
    }
}

// Onto a screen-compatible canvas large enough for the stretched draw.
void BenchBlending() {
    const std::vector<uint8_t> file = AlphaAnimation();
    const HZOVA withAlpha = ZOVA_LoadPictureMemory(file.data(), static_cast<DWORD>(file.size()),
                                                   ZOVA_LOAD_ALPHA | ZOVA_LOAD_STANDARD_ANIMATION);
    const HZOVA plain = ZOVA_LoadPictureMemory(file.data(), static_cast<DWORD>(file.size()), ZOVA_LOAD_STANDARD_ANIMATION);
    if (withAlpha <= 0 || plain <= 0 || ZOVA_HasAlpha(withAlpha) != 1) {
        std::fprintf(stderr, "draw_bench: the alpha animation did not load\n");
        return;
    }
    constexpr int w = 640, h = 480;
    HDC screen = GetDC(nullptr);
    HDC canvas = CreateCompatibleDC(screen);
    HBITMAP canvasBitmap = CreateCompatibleBitmap(screen, 2 * w, 2 * h);
    ReleaseDC(nullptr, screen);
    HGDIOBJ previous = SelectObject(canvas, canvasBitmap);
    // Frame 1 each time: composed once, then drawn from the working canvas.
    const double frame = BestMicroseconds(1, [&](int) { ZOVA_DrawFrame(canvas, 0, 0, w, h, plain, 1, 0, 0); });
    const double alpha = BestMicroseconds(1, [&](int) { ZOVA_DrawAlpha(canvas, 0, 0, w, h, withAlpha, 1, 0, 0, w, h, 255); });
    const double alphaTwice =
        BestMicroseconds(1, [&](int) { ZOVA_DrawAlpha(canvas, 0, 0, 2 * w, 2 * h, withAlpha, 1, 0, 0, w, h, 255); });
    const double faded = BestMicroseconds(1, [&](int) { ZOVA_DrawAlpha(canvas, 0, 0, w, h, withAlpha, 1, 0, 0, w, h, 128); });
    std::vector<uint32_t> source(static_cast<size_t>(w) * h), destination(source.size(), 0x00336699u);
    ZOVA_CopyPixels(withAlpha, 1, source.data(), w * 4, static_cast<DWORD>(source.size() * 4), ZOVA_PIXELS_PREMULTIPLIED);
    const double loop = BestMicroseconds(1, [&](int) { BlendInMemory(source, destination); });

    std::printf("\nBlending one 640x480 frame with alpha, microseconds per draw, best of 7 runs\n");
    std::printf("%-44s %10.2f\n", "ZOVA_DrawFrame, the frame without alpha", frame);
    std::printf("%-44s %10.2f   ratio to ZOVA_DrawFrame %5.2f (goal at most 3)\n", "ZOVA_DrawAlpha one to one",
                alpha, alpha / frame);
    std::printf("%-44s %10.2f   ratio to ZOVA_DrawFrame %5.2f\n", "ZOVA_DrawAlpha at opacity 128", faded,
                faded / frame);
    std::printf("%-44s %10.2f   ratio to ZOVA_DrawFrame %5.2f\n", "ZOVA_DrawAlpha stretched to twice the size",
                alphaTwice, alphaTwice / frame);
    std::printf("%-44s %10.2f   ZOVA_DrawAlpha one to one is %5.2f times this\n",
                "a plain loop blending in memory (the limit)", loop, alpha / loop);
    SelectObject(canvas, previous);
    DeleteObject(canvasBitmap);
    DeleteDC(canvas);
    ZOVA_FreePicture(withAlpha);
    ZOVA_FreePicture(plain);
}

// A 24-bit BMP file of width x height: a gradient, with a band of the key
// colour (keyRed, 0, 0) every 64 rows and a disc of it in the middle, so that
// the key covers part of the picture.
std::vector<uint8_t> KeyedBitmapFile(int width, int height, uint8_t keyRed) {
    const size_t rowBytes = (static_cast<size_t>(width) * 3 + 3) & ~size_t{3};
    const size_t pixelBytes = rowBytes * static_cast<size_t>(height);
    std::vector<uint8_t> file(54 + pixelBytes, 0);
    const auto put16 = [&](size_t at, uint32_t v) {
        file[at] = static_cast<uint8_t>(v);
        file[at + 1] = static_cast<uint8_t>(v >> 8);
    };
    const auto put32 = [&](size_t at, uint32_t v) {
        put16(at, v & 0xFFFF);
        put16(at + 2, v >> 16);
    };
    file[0] = 'B';
    file[1] = 'M';
    put32(2, static_cast<uint32_t>(file.size()));  // file size
    put32(10, 54);                                 // offset of the pixels
    put32(14, 40);                                 // BITMAPINFOHEADER
    put32(18, static_cast<uint32_t>(width));
    put32(22, static_cast<uint32_t>(height));      // bottom-up
    put16(26, 1);                                  // planes
    put16(28, 24);                                 // bits per pixel
    put32(34, static_cast<uint32_t>(pixelBytes));
    for (int y = 0; y < height; ++y) {
        uint8_t* row = file.data() + 54 + rowBytes * static_cast<size_t>(height - 1 - y);
        for (int x = 0; x < width; ++x) {
            const int dx = x - width / 2, dy = y - height / 2;
            const bool key = (y / 8) % 8 == 0 || dx * dx + dy * dy < 100 * 100;
            uint8_t* p = row + 3 * static_cast<size_t>(x);
            p[0] = key ? 0 : static_cast<uint8_t>(x);             // blue
            p[1] = key ? 0 : static_cast<uint8_t>(y);             // green
            p[2] = key ? keyRed : static_cast<uint8_t>(x ^ y) | 1; // red, never the key's where not key
        }
    }
    return file;
}

// Onto a screen-compatible canvas twice the picture's size.
void BenchPictureDraws() {
    constexpr int w = 640, h = 480;
    constexpr uint8_t kKeyRed = 200;
    const std::vector<uint8_t> file = KeyedBitmapFile(w, h, kKeyRed);
    const HZOVA picture = ZOVA_LoadPictureMemory(file.data(), static_cast<DWORD>(file.size()), 0);
    if (picture <= 0) {
        std::fprintf(stderr, "draw_bench: the 640x480 bitmap did not load\n");
        return;
    }
    HDC screen = GetDC(nullptr);
    HDC canvas = CreateCompatibleDC(screen);
    HBITMAP canvasBitmap = CreateCompatibleBitmap(screen, 2 * w, 2 * h);
    ReleaseDC(nullptr, screen);
    HGDIOBJ previous = SelectObject(canvas, canvasBitmap);

    std::vector<uint8_t> from(static_cast<size_t>(w) * h * 4, 0x5A), to(from.size(), 0);
    const double copy = BestMicroseconds(1, [&](int) {
        std::memcpy(to.data(), from.data(), from.size());
        // Keeps the copy from being dropped as unused.
        from[static_cast<size_t>(to[7]) % from.size()] ^= 1;
    });
    const double transparent = BestMicroseconds(
        1, [&](int) { ZOVA_DrawTransparent(canvas, 0, 0, w, h, picture, 0, 0, RGB(kKeyRed, 0, 0)); });
    const double shrink = BestMicroseconds(1, [&](int) { ZOVA_DrawStretch(canvas, 0, 0, w / 2, h / 2, picture, 0, 0, w, h); });
    const double enlarge = BestMicroseconds(1, [&](int) { ZOVA_DrawStretch(canvas, 0, 0, 2 * w, 2 * h, picture, 0, 0, w, h); });

    std::printf("\nOne 640x480 opaque picture (a BMP from memory), microseconds per draw, best of 7 runs\n");
    std::printf("%-44s %10.2f\n", "memcpy of its pixels (640x480x4 bytes)", copy);
    std::printf("%-44s %10.2f   ratio to memcpy %5.2f (goal at most 8)\n", "ZOVA_DrawTransparent one to one",
                transparent, transparent / copy);
    std::printf("%-44s %10.2f\n", "ZOVA_DrawStretch to twice the size", enlarge);
    std::printf("%-44s %10.2f   ratio to twice the size %5.2f (goal at most 0.5)\n",
                "ZOVA_DrawStretch to half the size", shrink, shrink / enlarge);
    SelectObject(canvas, previous);
    DeleteObject(canvasBitmap);
    DeleteDC(canvas);
    ZOVA_FreePicture(picture);
}

}  // namespace

int main(int argc, char** argv) {
    const std::string path = argc > 1 ? argv[1] : std::string(ZOVA_SAMPLES_DIR) + "/bouncing-ball.gif";
    const HZOVA picture = ZOVA_LoadPictureFile(AsciiName(path).c_str());
    if (picture <= 0) {
        std::fprintf(stderr, "draw_bench: cannot load %s\n", path.c_str());
        return 1;
    }
    SIZE size{};
    ZOVA_GetPictureSize(picture, &size);
    const int frames = std::max(1, ZOVA_GetFrameCount(picture));
    HDC screen = GetDC(nullptr);
    HDC canvas = CreateCompatibleDC(screen);
    HBITMAP canvasBitmap = CreateCompatibleBitmap(screen, 2 * size.cx, 2 * size.cy);
    ReleaseDC(nullptr, screen);
    HGDIOBJ previous = SelectObject(canvas, canvasBitmap);
    const int w = size.cx, h = size.cy;

    // The picture functions draw the main bitmap: a picture per frame stands
    // for "the same frame's bitmap" there, made once, outside the timing.
    std::vector<HZOVA> framePictures;
    for (int frame = 0; frame < frames; ++frame) {
        HANDLE copy = CopyImage(ZOVA_GetBitmap(picture, frame), IMAGE_BITMAP, 0, 0, 0);
        framePictures.push_back(HZOVAFromHBITMAP(static_cast<HBITMAP>(copy)));
    }
    const auto copyAndWrap = [&](int frame) {
        HANDLE copy = CopyImage(ZOVA_GetBitmap(picture, frame), IMAGE_BITMAP, 0, 0, 0);
        return HZOVAFromHBITMAP(static_cast<HBITMAP>(copy));
    };

    std::printf("Drawing every frame of %s (%dx%d, %d frames), microseconds per draw, best of 7 runs\n",
                std::filesystem::path(path).filename().string().c_str(), w, h, frames);
    std::printf("memory mode: %s\n\n", MemoryMode().c_str());

    const double frameTransparent = BestMicroseconds(frames, [&](int frame) {
        ZOVA_DrawFrameTransparent(canvas, 0, 0, w, h, picture, frame, 0, 0, ZOVA_TOP_LEFT_COLOUR);
    });
    const double pictureTransparent = BestMicroseconds(frames, [&](int frame) {
        ZOVA_DrawTransparent(canvas, 0, 0, w, h, framePictures[static_cast<size_t>(frame)], 0, 0, ZOVA_TOP_LEFT_COLOUR);
    });
    const double wrappedTransparent = BestMicroseconds(frames, [&](int frame) {
        const HZOVA wrapped = copyAndWrap(frame);
        ZOVA_DrawTransparent(canvas, 0, 0, w, h, wrapped, 0, 0, ZOVA_TOP_LEFT_COLOUR);
        ZOVA_FreePicture(wrapped);
    });
    const double frameStretch = BestMicroseconds(frames, [&](int frame) {
        ZOVA_DrawFrameStretch(canvas, 0, 0, 2 * w, 2 * h, picture, frame, 0, 0, w, h);
    });
    const double pictureStretch = BestMicroseconds(frames, [&](int frame) {
        ZOVA_DrawStretch(canvas, 0, 0, 2 * w, 2 * h, framePictures[static_cast<size_t>(frame)], 0, 0, w, h);
    });
    const double wrappedStretch = BestMicroseconds(frames, [&](int frame) {
        const HZOVA wrapped = copyAndWrap(frame);
        ZOVA_DrawStretch(canvas, 0, 0, 2 * w, 2 * h, wrapped, 0, 0, w, h);
        ZOVA_FreePicture(wrapped);
    });

    std::printf("%-34s %10s %22s %26s\n", "", "frame fn", "picture fn (ratio)", "copy + wrap + draw (ratio)");
    std::printf("%-34s %10.2f %12.2f (%5.2f) %16.2f (%5.2f)\n", "transparent (top-left colour)", frameTransparent,
                pictureTransparent, pictureTransparent / frameTransparent, wrappedTransparent,
                wrappedTransparent / frameTransparent);
    std::printf("%-34s %10.2f %12.2f (%5.2f) %16.2f (%5.2f)\n", "stretched to twice the size", frameStretch,
                pictureStretch, pictureStretch / frameStretch, wrappedStretch, wrappedStretch / frameStretch);

    BenchBlending();
    BenchPictureDraws();

    for (HZOVA framePicture : framePictures) ZOVA_FreePicture(framePicture);
    SelectObject(canvas, previous);
    DeleteObject(canvasBitmap);
    DeleteDC(canvas);
    ZOVA_FreePicture(picture);
    return 0;
}
