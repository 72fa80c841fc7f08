// Frames composed on demand, as a player draws them: for each animation the
// load, the first frame drawn, every frame in order (what a player does),
// every frame in a random order (what a host seeking does), and what the
// picture holds meanwhile: GDI objects and resident memory.
//
// Figures are microseconds per ZOVA_DrawFrame onto a screen-compatible canvas
// of the picture's size (best of several rounds); "random / in order" is the
// cost of a frame asked for out of order against the next frame in order.
// Memory is the growth of the process's resident set from before the load to
// after every frame was drawn, against the file's size. The memory mode is
// printed: on these machines it changes the figures a great deal.
//
// Files: the shared corpus's animations where it lies beside the project, and
// the project's sample; or the files given as arguments.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "bench_text.h"
#include "zova.h"

namespace {

using Clock = std::chrono::steady_clock;
using zova::bench::AsciiName;
using zova::bench::MemoryMode;

// Resident memory in KiB (Linux /proc; 0 where it cannot be read).
long ResidentKib() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    if (!(statm >> pages >> resident)) return 0;
    return resident * 4;
}

int GdiObjects() { return static_cast<int>(GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS)); }

double Microseconds(Clock::time_point start) {
    return std::chrono::duration<double, std::micro>(Clock::now() - start).count();
}

// Microseconds per draw of the frames in this order, best of the rounds.
double BestPerFrame(HDC dc, HZOVA picture, SIZE size, const std::vector<int>& order, int rounds) {
    double best = 1e30;
    for (int round = 0; round < rounds; ++round) {
        const auto start = Clock::now();
        for (int frame : order) ZOVA_DrawFrame(dc, 0, 0, size.cx, size.cy, picture, frame, 0, 0);
        best = std::min(best, Microseconds(start) / static_cast<double>(order.size()));
    }
    return best;
}

std::vector<std::string> DefaultFiles() {
    std::vector<std::string> files;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(ZOVA_SHARED_CORPUS_DIR, error))
        if (entry.path().extension() == ".gif") files.push_back(entry.path().string());
    files.push_back(std::string(ZOVA_SAMPLES_DIR) + "/bouncing-ball.gif");
    std::sort(files.begin(), files.end());
    return files;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> files(argv + 1, argv + argc);
    if (files.empty()) files = DefaultFiles();
    std::printf("Frames on demand, memory mode: %s\n", MemoryMode().c_str());
    std::printf("%-32s %7s %6s | %9s %9s | %9s %9s %7s | %5s %5s | %9s %9s\n", "file", "screen", "frames", "load ms",
                "frame 0", "in order", "random", "ratio", "GDI", "GDI'", "file KiB", "grew KiB");
    for (const std::string& file : files) {
        const long residentBefore = ResidentKib();
        const int objectsBefore = GdiObjects();
        const auto loadStart = Clock::now();
        const HZOVA picture = ZOVA_LoadPictureFile(AsciiName(file).c_str());
        const double loadMs = Microseconds(loadStart) / 1000.0;
        const int frames = ZOVA_GetFrameCount(picture);
        if (picture <= 0 || frames < 2) {
            ZOVA_FreePicture(picture);
            continue;
        }
        SIZE size{};
        ZOVA_GetPictureSize(picture, &size);
        const int objectsLoaded = GdiObjects() - objectsBefore;

        const int beforeCanvas = GdiObjects();
        HDC screen = GetDC(nullptr);
        HDC dc = CreateCompatibleDC(screen);
        HBITMAP canvas = CreateCompatibleBitmap(screen, size.cx, size.cy);
        HGDIOBJ previous = SelectObject(dc, canvas);
        // The bench's own: the screen context, the canvas context and bitmap.
        const int canvasObjects = GdiObjects() - beforeCanvas;

        const auto firstStart = Clock::now();
        ZOVA_DrawFrame(dc, 0, 0, size.cx, size.cy, picture, 0, 0, 0);
        const double firstMs = Microseconds(firstStart) / 1000.0 + loadMs;

        std::vector<int> inOrder(static_cast<size_t>(frames));
        std::iota(inOrder.begin(), inOrder.end(), 0);
        std::vector<int> shuffled = inOrder;
        std::shuffle(shuffled.begin(), shuffled.end(), std::mt19937(12345));
        const int rounds = frames >= 200 ? 3 : 10;
        const double ordered = BestPerFrame(dc, picture, size, inOrder, rounds);
        const double random = BestPerFrame(dc, picture, size, shuffled, rounds);
        const int objectsDrawn = GdiObjects() - objectsBefore - canvasObjects;
        const long grew = ResidentKib() - residentBefore;
        std::error_code error;
        const auto fileKib = static_cast<long>(std::filesystem::file_size(file, error) / 1024);

        std::printf("%-32s %3ldx%-3ld %6d | %9.2f %9.2f | %9.1f %9.1f %7.2f | %5d %5d | %9ld %9ld\n",
                    std::filesystem::path(file).filename().string().c_str(), static_cast<long>(size.cx),
                    static_cast<long>(size.cy), frames, loadMs, firstMs, ordered, random, random / ordered,
                    objectsLoaded, objectsDrawn, fileKib, grew);

        SelectObject(dc, previous);
        DeleteObject(canvas);
        DeleteDC(dc);
        ReleaseDC(nullptr, screen);
        ZOVA_FreePicture(picture);
    }
    std::printf("\nframe 0: ms from the load call until frame 0 is drawn; in order, random: us per ZOVA_DrawFrame;\n"
                "GDI: objects the picture holds after the load, GDI': after every frame was drawn;\n"
                "grew: resident memory after the load and every draw, less before the load.\n");
    return 0;
}
