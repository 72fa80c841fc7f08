// GIF benchmark: our whole load (decode and compose every frame, through
// ZOVA_LoadPictureFile) against giflib's DGifSlurp plus a plain composition
// loop (disposal, transparency) into fresh frame memory, on the animated GIFs
// of the shared corpus; and the single-image reader against giflib on a still
// larger than 640 x 480.
//
// Figures are composed megapixels per second (frames x screen width x screen
// height / time), best of several runs; the ratio is ours / giflib's, above
// 1 meaning we are faster.
#include <gif_lib.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "gif/first_image_reader.h"
#include "zova.h"

namespace {

using Clock = std::chrono::steady_clock;

// Best time in seconds of `run` over at least minRuns runs and minSeconds;
// `cleanup` runs after each, untimed.
double BestSeconds(const std::function<void()>& run, const std::function<void()>& cleanup = [] {},
                   int minRuns = 5, double minSeconds = 1.0) {
    double best = 1e30;
    double total = 0;
    for (int i = 0; (i < minRuns || total < minSeconds) && i < 200; ++i) {
        const auto start = Clock::now();
        run();
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        cleanup();
        best = std::min(best, seconds);
        total += seconds;
    }
    return best;
}

std::basic_string<WCHAR> Wide(const std::string& text) {
    std::basic_string<WCHAR> out;
    for (unsigned char c : text) out.push_back(static_cast<WCHAR>(c));  // corpus paths are ASCII
    return out;
}

// ---- giflib and a straightforward composition loop ----

struct GiflibAnimation {
    int width = 0, height = 0;
    std::vector<uint32_t*> frames;  // 0x00RRGGBB pixels, one fresh block per frame
    ~GiflibAnimation() {
        for (uint32_t* frame : frames) std::free(frame);
    }
};

uint32_t MapColour(const ColorMapObject* map, int index) {
    if (!map || index < 0 || index >= map->ColorCount) return 0;
    const GifColorType& c = map->Colors[index];
    return (static_cast<uint32_t>(c.Red) << 16) | (c.Green << 8) | c.Blue;
}

// Decodes and composes every frame the way a viewer does: the disposal of
// frame N applies after N, before N + 1 is drawn.
bool ComposeWithGiflib(const char* path, GiflibAnimation& out) {
    int error = 0;
    GifFileType* gif = DGifOpenFileName(path, &error);
    if (!gif) return false;
    if (DGifSlurp(gif) != GIF_OK) {
        DGifCloseFile(gif, &error);
        return false;
    }
    const int width = gif->SWidth, height = gif->SHeight;
    const size_t pixels = static_cast<size_t>(width) * height;
    std::vector<uint32_t> canvas(pixels);
    std::vector<uint32_t> saved;
    const uint32_t background =
        gif->SColorMap && gif->SBackGroundColor < gif->SColorMap->ColorCount ? MapColour(gif->SColorMap, gif->SBackGroundColor) : 0;
    std::fill(canvas.begin(), canvas.end(), background);
    int previousDisposal = DISPOSAL_UNSPECIFIED;
    GifImageDesc previous{};
    for (int i = 0; i < gif->ImageCount; ++i) {
        const SavedImage& image = gif->SavedImages[i];
        const GifImageDesc& d = image.ImageDesc;
        if (previousDisposal == DISPOSE_BACKGROUND) {
            for (int y = std::max(0, previous.Top); y < std::min(height, previous.Top + previous.Height); ++y)
                for (int x = std::max(0, previous.Left); x < std::min(width, previous.Left + previous.Width); ++x)
                    canvas[static_cast<size_t>(y) * width + x] = background;
        } else if (previousDisposal == DISPOSE_PREVIOUS && !saved.empty()) {
            canvas = saved;
        }
        GraphicsControlBlock gcb{};
        gcb.TransparentColor = NO_TRANSPARENT_COLOR;
        DGifSavedExtensionToGCB(gif, i, &gcb);
        if (gcb.DisposalMode == DISPOSE_PREVIOUS) saved = canvas;
        const ColorMapObject* map = d.ColorMap ? d.ColorMap : gif->SColorMap;
        uint32_t lookup[256] = {};
        for (int c = 0; map && c < map->ColorCount && c < 256; ++c) lookup[c] = MapColour(map, c);
        // DGifSlurp stores interlaced images in row order.
        for (int y = 0; y < d.Height; ++y) {
            const int cy = d.Top + y;
            if (cy < 0 || cy >= height) continue;
            const GifByteType* row = image.RasterBits + static_cast<size_t>(y) * d.Width;
            uint32_t* target = canvas.data() + static_cast<size_t>(cy) * width;
            for (int x = 0; x < d.Width; ++x) {
                const int cx = d.Left + x;
                if (cx < 0 || cx >= width || row[x] == gcb.TransparentColor) continue;
                target[cx] = lookup[row[x]];
            }
        }
        auto* frame = static_cast<uint32_t*>(std::malloc(pixels * 4));
        std::memcpy(frame, canvas.data(), pixels * 4);
        out.frames.push_back(frame);
        previousDisposal = gcb.DisposalMode;
        previous = d;
    }
    out.width = width;
    out.height = height;
    DGifCloseFile(gif, &error);
    return true;
}

// The first image as an RGB raster, through giflib.
bool FirstImageWithGiflib(const char* path, std::vector<uint8_t>& rgb) {
    int error = 0;
    GifFileType* gif = DGifOpenFileName(path, &error);
    if (!gif) return false;
    if (DGifSlurp(gif) != GIF_OK || gif->ImageCount < 1) {
        DGifCloseFile(gif, &error);
        return false;
    }
    const SavedImage& image = gif->SavedImages[0];
    const ColorMapObject* map = image.ImageDesc.ColorMap ? image.ImageDesc.ColorMap : gif->SColorMap;
    const size_t count = static_cast<size_t>(image.ImageDesc.Width) * image.ImageDesc.Height;
    rgb.resize(count * 3);
    for (size_t i = 0; i < count; ++i) {
        const uint32_t c = MapColour(map, image.RasterBits[i]);
        rgb[3 * i] = static_cast<uint8_t>(c >> 16);
        rgb[3 * i + 1] = static_cast<uint8_t>(c >> 8);
        rgb[3 * i + 2] = static_cast<uint8_t>(c);
    }
    DGifCloseFile(gif, &error);
    return true;
}

// ---- ours ----

// Frame 0 of a loaded picture as 0x00RRGGBB, for the sanity check.
std::vector<uint32_t> FramePixels(HBITMAP bitmap, int width, int height) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    std::vector<uint32_t> pixels(static_cast<size_t>(width) * height);
    HDC screen = GetDC(nullptr);
    GetDIBits(screen, bitmap, 0, static_cast<UINT>(height), pixels.data(), &info, DIB_RGB_COLORS);
    ReleaseDC(nullptr, screen);
    for (uint32_t& p : pixels) p &= 0x00FFFFFF;
    return pixels;
}

}  // namespace

int main(int argc, char** argv) {
    const std::filesystem::path corpus = argc > 1 ? argv[1] : ZOVA_SHARED_CORPUS_DIR;
    if (!std::filesystem::is_directory(corpus)) {
        std::printf("no corpus folder at %s\n", corpus.string().c_str());
        return 0;
    }
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(corpus))
        if (entry.path().extension() == ".gif") files.push_back(entry.path());
    std::sort(files.begin(), files.end());

    std::printf("Animated GIFs: load and compose every frame, composed megapixels per second\n");
    std::printf("(frames: ours/giflib's; frame 0: our first frame against giflib's, pixel for pixel)\n");
    std::printf("%-32s %11s %9s %12s %12s %7s %8s\n", "file", "frames", "screen", "Zova10", "giflib+loop", "ratio",
                "frame 0");
    std::vector<double> ratios;
    for (const auto& path : files) {
        const std::string name = path.filename().string();
        const auto widePath = Wide(path.string());
        const HZOVA probe = ZOVA_LoadPictureFile(widePath.c_str());
        const int frames = ZOVA_GetFrameCount(probe);
        if (probe <= 0 || frames < 2) {
            if (probe > 0) ZOVA_FreePicture(probe);
            continue;
        }
        SIZE size{};
        ZOVA_GetPictureSize(probe, &size);
        GiflibAnimation check;
        ComposeWithGiflib(path.string().c_str(), check);
        const bool same = check.width == size.cx && check.height == size.cy && !check.frames.empty() &&
                          FramePixels(ZOVA_GetBitmap(probe, 0), size.cx, size.cy) ==
                              std::vector<uint32_t>(check.frames[0], check.frames[0] + static_cast<size_t>(size.cx) * size.cy);
        const int giflibFrames = static_cast<int>(check.frames.size());
        ZOVA_FreePicture(probe);

        const double megapixels = static_cast<double>(frames) * size.cx * size.cy / 1e6;
        const double giflibMegapixels = static_cast<double>(giflibFrames) * size.cx * size.cy / 1e6;
        HZOVA loaded = 0;
        const double ours = BestSeconds([&] { loaded = ZOVA_LoadPictureFile(widePath.c_str()); },
                                        [&] { ZOVA_FreePicture(loaded); });
        std::unique_ptr<GiflibAnimation> theirsResult;
        const double theirs = BestSeconds(
            [&] {
                theirsResult = std::make_unique<GiflibAnimation>();
                ComposeWithGiflib(path.string().c_str(), *theirsResult);
            },
            [&] { theirsResult.reset(); });
        const double ratio = (megapixels / ours) / (giflibMegapixels / theirs);
        ratios.push_back(ratio);
        std::printf("%-32s %5d/%-5d %4ldx%-4ld %12.1f %12.1f %7.2f %8s\n", name.c_str(), frames, giflibFrames,
                    static_cast<long>(size.cx),
                    static_cast<long>(size.cy), megapixels / ours, giflibMegapixels / theirs, ratio,
                    same ? "same" : "DIFFERS");
    }
    if (!ratios.empty()) {
        double logSum = 0;
        for (double r : ratios) logSum += std::log(r);
        std::printf("geometric mean of the ratios over %zu files: %.2f\n", ratios.size(), std::exp(logSum / ratios.size()));
    }

    const std::filesystem::path still = corpus / "wuffs_harvesters.gif";
    if (std::filesystem::exists(still)) {
        const auto widePath = Wide(still.string());
        int32_t width = 0, height = 0;
        zova::HeapBytes raster = zova::ReadFirstGifImage(widePath.c_str(), &width, &height);
        std::vector<uint8_t> reference;
        FirstImageWithGiflib(still.string().c_str(), reference);
        const bool same = raster && reference.size() == static_cast<size_t>(width) * height * 3 &&
                          std::memcmp(raster.get(), reference.data(), reference.size()) == 0;
        raster.reset();
        const double megapixels = static_cast<double>(width) * height / 1e6;
        zova::HeapBytes ourRaster;
        const double ours = BestSeconds(
            [&] {
                int32_t w = 0, h = 0;
                ourRaster = zova::ReadFirstGifImage(widePath.c_str(), &w, &h);
            },
            [&] { ourRaster.reset(); });
        std::vector<uint8_t> theirRaster;
        const double theirs = BestSeconds([&] { FirstImageWithGiflib(still.string().c_str(), theirRaster); },
                                          [&] { std::vector<uint8_t>().swap(theirRaster); });
        std::printf("\nSingle-image reader, %s (%dx%d), megapixels per second to an RGB raster\n",
                    still.filename().string().c_str(), width, height);
        std::printf("%-32s %12s %12s %7s %8s\n", "", "Zova10", "giflib", "ratio", "pixels");
        std::printf("%-32s %12.1f %12.1f %7.2f %8s\n", "ReadFirstGifImage vs DGifSlurp", megapixels / ours,
                    megapixels / theirs, theirs / ours, same ? "same" : "DIFFERS");
    }
    return 0;
}
