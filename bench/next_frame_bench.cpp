// The next frame in order, as a player shows an animation: ZOVA_DrawFrame of
// frame i+1 after frame i, against what the same player pays with the
// fastest decoder we know, Wuffs decoding that frame onto its one canvas,
// plus one BitBlt of a canvas-sized screen bitmap to show it. Goal: at most
// twice that.
//
// Figures are microseconds per frame, best of several passes over every
// frame. The goal is taken on the library's first pass after a load, when it
// has kept no state yet; later passes are printed beside it.
// Files: the shared corpus's animations, or the files given as arguments.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "bench_text.h"
#include "gif/wuffs_player.h"
#include "zova.h"

namespace {

using Clock = std::chrono::steady_clock;
using zova::bench::AsciiName;
using zova::bench::MemoryMode;

constexpr double kGoal = 2.0;

double Microseconds(Clock::time_point start) {
    return std::chrono::duration<double, std::micro>(Clock::now() - start).count();
}

std::vector<uint8_t> ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<std::string> DefaultFiles() {
    std::vector<std::string> files;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(ZOVA_SHARED_CORPUS_DIR, error))
        if (entry.path().extension() == ".gif") files.push_back(entry.path().string());
    std::sort(files.begin(), files.end());
    return files;
}

struct Canvas {
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP bitmap;
    HGDIOBJ previous;
    Canvas(int width, int height)
        : bitmap(CreateCompatibleBitmap(screen, width, height)), previous(SelectObject(dc, bitmap)) {}
    ~Canvas() {
        SelectObject(dc, previous);
        DeleteObject(bitmap);
        DeleteDC(dc);
        ReleaseDC(nullptr, screen);
    }
};

// One BitBlt of a screen bitmap of the canvas's size onto the canvas, best of many.
double BlitMicroseconds(const Canvas& canvas, int width, int height) {
    HDC source = CreateCompatibleDC(canvas.screen);
    HBITMAP frame = CreateCompatibleBitmap(canvas.screen, width, height);
    HGDIOBJ previous = SelectObject(source, frame);
    double best = 1e300;
    for (int round = 0; round < 200; ++round) {
        const auto start = Clock::now();
        BitBlt(canvas.dc, 0, 0, width, height, source, 0, 0, SRCCOPY);
        best = std::min(best, Microseconds(start));
    }
    SelectObject(source, previous);
    DeleteObject(frame);
    DeleteDC(source);
    return best;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> files(argv + 1, argv + argc);
    if (files.empty()) files = DefaultFiles();
    std::printf("The next frame in order: microseconds per frame, best of several passes\n");
    std::printf("memory mode: %s\n", MemoryMode().c_str());
    std::printf("%-32s %7s %6s | %10s %10s | %8s %8s %8s | %6s\n", "file", "screen", "frames", "first pass",
                "later", "wuffs", "BitBlt", "sum", "ratio");
    int misses = 0;
    for (const std::string& file : files) {
        const std::vector<uint8_t> bytes = ReadFile(file);
        const HZOVA picture = ZOVA_LoadPictureMemory(bytes.data(), static_cast<DWORD>(bytes.size()), 0);
        const int frames = ZOVA_GetFrameCount(picture);
        if (picture <= 0 || frames < 2) {
            ZOVA_FreePicture(picture);
            continue;
        }
        SIZE size{};
        ZOVA_GetPictureSize(picture, &size);
        const int rounds = frames >= 200 ? 5 : 30;
        const zova::bench::WuffsPlay wuffs = zova::bench::PlayWithWuffs(bytes, rounds);
        const std::string name = std::filesystem::path(file).filename().string();
        if (!wuffs.problem.empty() || wuffs.frames != frames) {
            std::printf("%-32s Wuffs gives %d frames (%s), the library %d: not compared\n", name.c_str(),
                        wuffs.frames, wuffs.problem.c_str(), frames);
            ZOVA_FreePicture(picture);
            continue;
        }
        {
            Canvas canvas(size.cx, size.cy);
            // The first pass after a load: frames 1 to the last, each after
            // the one before, on a picture that has kept nothing yet.
            double first = 1e300;
            for (int round = 0; round < rounds; ++round) {
                const HZOVA fresh = ZOVA_LoadPictureMemory(bytes.data(), static_cast<DWORD>(bytes.size()), 0);
                ZOVA_DrawFrame(canvas.dc, 0, 0, size.cx, size.cy, fresh, 0, 0, 0);
                const auto start = Clock::now();
                for (int frame = 1; frame < frames; ++frame)
                    ZOVA_DrawFrame(canvas.dc, 0, 0, size.cx, size.cy, fresh, frame, 0, 0);
                first = std::min(first, Microseconds(start) / (frames - 1));
                ZOVA_FreePicture(fresh);
            }
            // Later passes, as a player's loops after the first.
            for (int frame = 0; frame < frames; ++frame)
                ZOVA_DrawFrame(canvas.dc, 0, 0, size.cx, size.cy, picture, frame, 0, 0);
            double later = 1e300;
            for (int round = 0; round < rounds; ++round) {
                const auto start = Clock::now();
                for (int frame = 0; frame < frames; ++frame)
                    ZOVA_DrawFrame(canvas.dc, 0, 0, size.cx, size.cy, picture, frame, 0, 0);
                later = std::min(later, Microseconds(start) / frames);
            }
            const double decode = wuffs.microseconds / frames;
            const double blit = BlitMicroseconds(canvas, size.cx, size.cy);
            const double ratio = first / (decode + blit);
            if (ratio > kGoal) ++misses;
            std::printf("%-32s %3ldx%-3ld %6d | %10.2f %10.2f | %8.2f %8.2f %8.2f | %6.2f\n", name.c_str(),
                        static_cast<long>(size.cx), static_cast<long>(size.cy), frames, first, later, decode,
                        blit, decode + blit, ratio);
        }
        ZOVA_FreePicture(picture);
    }
    std::printf("\nratio: DrawFrame against (Wuffs decoding the frame onto its canvas + one BitBlt of the canvas);\n"
                "goal at most %.1f: %s\n",
                kGoal, misses == 0 ? "met on every file" : "missed on some files");
    return 0;
}
