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
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "bench_text.h"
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

    for (HZOVA framePicture : framePictures) ZOVA_FreePicture(framePicture);
    SelectObject(canvas, previous);
    DeleteObject(canvasBitmap);
    DeleteDC(canvas);
    ZOVA_FreePicture(picture);
    return 0;
}
