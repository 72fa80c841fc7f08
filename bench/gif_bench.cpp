// GIF benchmark: our whole load (ZOVA_LoadPictureFile: read the file, find
// the frames, compose frame 0; the others are composed on demand) against
// three peers that decode every frame, composed, into fresh memory: giflib's DGifSlurp with a
// composition loop of ours, Wuffs and libnsgif (bench/gif). The files are the
// GIFs of the shared corpus that the animated decoder takes (logical screen
// within 640 x 480) and the synthetic 640 x 480 animation of 100 frames of the
// shared benchmark. Then the time from the load call until frame 0 is drawn,
// against Wuffs decoding frame 0 alone, and the single-image reader against
// giflib on a still larger than 640 x 480.
//
// Figures are composed megapixels per second (frames x screen width x screen
// height / time), best of several runs; a ratio is ours / the peer's, above 1
// meaning we are faster. The memory mode (GLIBC_TUNABLES) is printed with the
// figures: they depend on it a great deal.
//
// Before timing, every frame of our load is read back and compared with
// giflib's decoding composed by this library's rules (the tests' reference).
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

#include "bitmap_pixels.h"
#include "file_bytes.h"
#include "gif/first_image/first_image_reader.h"
#include "gif/peer_frames.h"
#include "gif/synthetic_animation.h"
#include "giflib_reference/giflib_reference_frames.h"
#include "zova.h"

namespace {

using Clock = std::chrono::steady_clock;
using zova::bench::PeerFrames;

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

// What the figures were taken in: glibc's tunables change where large
// blocks come from (fresh pages from the system, huge pages, or reused heap).
std::string MemoryMode() {
    const char* tunables = std::getenv("GLIBC_TUNABLES");
    const std::string text = tunables ? tunables : "";
    std::vector<std::string> modes;
    const auto valueOf = [&](const std::string& name) -> std::string {
        const size_t at = text.find(name + "=");
        if (at == std::string::npos) return {};
        const size_t start = at + name.size() + 1;
        return text.substr(start, text.find(':', start) - start);
    };
    const std::string hugetlb = valueOf("glibc.malloc.hugetlb");
    if (!hugetlb.empty() && hugetlb != "0") modes.push_back("huge pages");
    const std::string threshold = valueOf("glibc.malloc.mmap_threshold");
    if (!threshold.empty()) modes.push_back("fresh memory (mmap_threshold=" + threshold + ")");
    if (modes.empty()) return text.empty() ? "default malloc" : "default malloc (GLIBC_TUNABLES=" + text + ")";
    std::string joined = modes[0];
    for (size_t i = 1; i < modes.size(); ++i) joined += ", " + modes[i];
    return joined;
}

std::basic_string<WCHAR> Wide(const std::string& text) {
    std::basic_string<WCHAR> out;
    for (unsigned char c : text) out.push_back(static_cast<WCHAR>(c));  // corpus paths are ASCII
    return out;
}

// The animated decoder takes logical screens up to 640 x 480 only.
bool ScreenWithinLimit(const std::vector<uint8_t>& bytes) {
    if (bytes.size() < 10) return false;
    return (bytes[6] | (bytes[7] << 8)) <= 640 && (bytes[8] | (bytes[9] << 8)) <= 480;
}

// A frame of ours as 0x00RRGGBB, top row first, read back as a host would.
std::vector<uint32_t> FramePixels(HBITMAP bitmap, int width, int height) {
    const zova::test::DibRows rows = zova::test::ReadDibRows(bitmap, width, height, height, 32);
    if (rows.lines != height) return {};
    std::vector<uint32_t> pixels;
    pixels.reserve(rows.bytes.size() / 4);
    for (size_t i = 0; i + 4 <= rows.bytes.size(); i += 4)
        pixels.push_back(rows.bytes[i] | rows.bytes[i + 1] << 8 | static_cast<uint32_t>(rows.bytes[i + 2]) << 16);
    return pixels;
}

std::string RgbText(uint32_t colour) {
    char text[32];
    std::snprintf(text, sizeof(text), "(%u, %u, %u)", (colour >> 16) & 0xFF, (colour >> 8) & 0xFF, colour & 0xFF);
    return text;
}

// Every frame and delay of our load against giflib's frames composed by our
// rules: "identical", or what differs and where first.
std::string CheckFrames(HZOVA picture, const std::filesystem::path& path) {
    const int ourFrames = ZOVA_GetFrameCount(picture);
    int framesDiffering = 0, delaysDiffering = 0;
    size_t pixelsDiffering = 0;
    std::string first;
    const zova::test::ReferenceAnimation reference =
        zova::test::ComposeGiflibReference(path.string(), [&](const zova::test::ReferenceFrame& frame) {
            if (ourFrames == 0 && frame.index > 0) return;  // a still picture: its bitmap is frame 0
            const std::vector<uint32_t> ours =
                FramePixels(ZOVA_GetBitmap(picture, frame.index), frame.width, frame.height);
            if (ours.size() != frame.pixels.size()) {
                ++framesDiffering;
                if (first.empty()) first = "frame " + std::to_string(frame.index) + " cannot be read back";
                return;
            }
            size_t differing = 0;
            for (size_t i = 0; i < ours.size(); ++i) {
                if (ours[i] == frame.pixels[i]) continue;
                if (differing++ == 0 && first.empty())
                    first = "frame " + std::to_string(frame.index) + " pixel (" + std::to_string(i % frame.width) +
                            ", " + std::to_string(i / frame.width) + "): ours " + RgbText(ours[i]) + ", giflib's " +
                            RgbText(frame.pixels[i]);
            }
            pixelsDiffering += differing;
            framesDiffering += differing > 0;
            if (ourFrames > 0 && ZOVA_GetFrameDelayTime(picture, frame.index) != frame.delay) ++delaysDiffering;
        });
    if (reference.status == zova::test::ReferenceStatus::unavailable) return "not checked (no giflib)";
    if (reference.status != zova::test::ReferenceStatus::composed) return "not checked: giflib: " + reference.problem;
    const int expectedFrames = reference.frameCount >= 2 ? reference.frameCount : 0;
    std::string result;
    if (ourFrames != expectedFrames)
        result += "frame count " + std::to_string(ourFrames) + ", giflib's " + std::to_string(expectedFrames) + "; ";
    if (delaysDiffering) result += std::to_string(delaysDiffering) + " delays differ; ";
    if (framesDiffering)
        result += std::to_string(framesDiffering) + " of " + std::to_string(reference.frameCount) + " frames differ (" +
                  std::to_string(pixelsDiffering) + " pixels), first: " + first;
    return result.empty() ? "identical" : result;
}

// Whether two peers composed the same frames: colour of every pixel that is
// not transparent, and which pixels are.
std::string SameFrames(const PeerFrames& a, const PeerFrames& b) {
    if (a.frames != b.frames || a.width != b.width || a.height != b.height) return "other frame count or size";
    const size_t pixels = static_cast<size_t>(a.frames) * a.width * a.height;
    size_t differing = 0;
    for (size_t i = 0; i < pixels; ++i) {
        uint32_t pa, pb;
        std::memcpy(&pa, a.block.get() + 4 * i, 4);
        std::memcpy(&pb, b.block.get() + 4 * i, 4);
        if (pa >> 24 == 0) pa = 0;  // the colour of a transparent pixel does not matter
        if (pb >> 24 == 0) pb = 0;
        differing += pa != pb;
    }
    return differing ? std::to_string(differing) + " pixels differ" : "same";
}

struct PeerColumn {
    const char* name;
    PeerFrames (*decode)(const std::vector<uint8_t>&);
};

const PeerColumn kPeers[] = {
    {"giflib", zova::bench::DecodeWithGiflib},
    {"wuffs", zova::bench::DecodeWithWuffs},
    {"libnsgif", zova::bench::DecodeWithLibnsgif},
};
constexpr size_t kPeerCount = std::size(kPeers);

struct BenchFile {
    std::string name;
    std::filesystem::path path;
};

double GeometricMean(const std::vector<double>& values) {
    double logSum = 0;
    for (double v : values) logSum += std::log(v);
    return std::exp(logSum / values.size());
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
        const int index = image.RasterBits[i];
        const GifColorType c = map && index < map->ColorCount ? map->Colors[index] : GifColorType{0, 0, 0};
        rgb[3 * i] = c.Red;
        rgb[3 * i + 1] = c.Green;
        rgb[3 * i + 2] = c.Blue;
    }
    DGifCloseFile(gif, &error);
    return true;
}

void BenchSingleImageReader(const std::filesystem::path& still) {
    int32_t width = 0, height = 0;
    zova::HeapBytes raster = zova::ReadFirstGifImage(zova::test::ReadFileBytes(still), &width, &height);
    std::vector<uint8_t> reference;
    FirstImageWithGiflib(still.string().c_str(), reference);
    const bool same = raster && reference.size() == static_cast<size_t>(width) * height * 3 &&
                      std::memcmp(raster.get(), reference.data(), reference.size()) == 0;
    raster.reset();
    const double megapixels = static_cast<double>(width) * height / 1e6;
    zova::HeapBytes ourRaster;
    // The file read each time, as giflib reads it.
    const double ours = BestSeconds(
        [&] {
            int32_t w = 0, h = 0;
            ourRaster = zova::ReadFirstGifImage(zova::test::ReadFileBytes(still), &w, &h);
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

// Time from the load call until frame 0 is drawn, against Wuffs decoding
// frame 0 alone: what a player that shows the first frame at once waits.
// Ours: ZOVA_LoadPictureFile (the file read included) and ZOVA_DrawFrame of
// frame 0 onto a screen-compatible canvas; the free is untimed. Beside it the
// same from the file's bytes in memory (ZOVA_LoadPictureMemory), as Wuffs
// takes them: the difference is what opening and reading the file costs.
void BenchTimeToFirstFrame(const std::vector<BenchFile>& files) {
    if (!zova::bench::SourcePeersAvailable()) return;
    std::printf("\nTime to frame 0: load call to frame 0 drawn, microseconds, best of >= 5 runs and >= 1 s\n");
    std::printf("memory mode: %s\n", MemoryMode().c_str());
    std::printf("%-31s %10s %12s %8s | %10s %8s\n", "file", "Zova10", "wuffs frame0", "/wuffs", "from memory",
                "/wuffs");
    HDC screen = GetDC(nullptr);
    for (const BenchFile& file : files) {
        const auto widePath = Wide(file.path.string());
        const HZOVA probe = ZOVA_LoadPictureFile(widePath.c_str());
        if (probe <= 0) continue;
        SIZE size{};
        ZOVA_GetPictureSize(probe, &size);
        ZOVA_FreePicture(probe);
        HDC canvasDC = CreateCompatibleDC(screen);
        HBITMAP canvas = CreateCompatibleBitmap(screen, size.cx, size.cy);
        HGDIOBJ old = SelectObject(canvasDC, canvas);
        HZOVA loaded = 0;
        const double ours = BestSeconds(
            [&] {
                loaded = ZOVA_LoadPictureFile(widePath.c_str());
                ZOVA_DrawFrame(canvasDC, 0, 0, size.cx, size.cy, loaded, 0, 0, 0);
            },
            [&] { ZOVA_FreePicture(loaded); });
        const std::vector<uint8_t> bytes = zova::test::ReadFileBytes(file.path);
        const double oursFromMemory = BestSeconds(
            [&] {
                loaded = ZOVA_LoadPictureMemory(bytes.data(), static_cast<DWORD>(bytes.size()), 0);
                ZOVA_DrawFrame(canvasDC, 0, 0, size.cx, size.cy, loaded, 0, 0, 0);
            },
            [&] { ZOVA_FreePicture(loaded); });
        SelectObject(canvasDC, old);
        DeleteObject(canvas);
        DeleteDC(canvasDC);
        PeerFrames result;
        const double theirs =
            BestSeconds([&] { result = zova::bench::DecodeFirstFrameWithWuffs(bytes); }, [&] { result = {}; });
        std::printf("%-31s %10.1f %12.1f %8.2f | %10.1f %8.2f\n", file.name.c_str(), ours * 1e6, theirs * 1e6,
                    ours / theirs, oursFromMemory * 1e6, oursFromMemory / theirs);
    }
    ReleaseDC(nullptr, screen);
}

}  // namespace

int main(int argc, char** argv) {
    const std::filesystem::path corpus = argc > 1 ? argv[1] : ZOVA_SHARED_CORPUS_DIR;
    std::vector<BenchFile> files;
    if (std::filesystem::is_directory(corpus)) {
        for (const auto& entry : std::filesystem::directory_iterator(corpus))
            if (entry.path().extension() == ".gif" && ScreenWithinLimit(zova::test::ReadFileBytes(entry.path())))
                files.push_back({entry.path().filename().string(), entry.path()});
        std::sort(files.begin(), files.end(), [](const BenchFile& a, const BenchFile& b) { return a.name < b.name; });
    } else {
        std::printf("no corpus folder at %s: the synthetic animation only\n", corpus.string().c_str());
    }
    // Our load takes a file, so the synthetic animation is written to one.
    const std::filesystem::path synthetic = std::filesystem::temp_directory_path() / "zova_gif_bench_synth_640x480x100.gif";
    zova::test::WriteFileBytes(synthetic, zova::bench::SyntheticAnimation(100));
    files.push_back({"synthetic 640x480x100", synthetic});

    std::printf("GIF load, every frame composed: megapixels per second, best of >= 5 runs and >= 1 s\n");
    std::printf("memory mode: %s\n", MemoryMode().c_str());
    if (!zova::bench::SourcePeersAvailable()) std::printf("Wuffs and libnsgif: no sources beside the project, not measured\n");
    std::printf("ours: ZOVA_LoadPictureFile (file, the frames found by a walk over the codes of every image after the first, frame 0 decoded, composed and its bitmap kept, the others composed on demand): a load rate, not a composition rate; peers: from memory into fresh frames\n\n");
    std::printf("%-31s %-7s %-15s | %8s %8s %8s %8s | %7s %7s %7s\n", "file", "screen", "frames o/g/w/n", "Zova10",
                "giflib", "wuffs", "libnsgif", "/giflib", "/wuffs", "/nsgif");

    std::vector<double> ratios[kPeerCount];
    struct Checks {
        std::string file, ours, peers;
    };
    std::vector<Checks> checks;
    for (const BenchFile& file : files) {
        const auto widePath = Wide(file.path.string());
        const HZOVA probe = ZOVA_LoadPictureFile(widePath.c_str());
        if (probe <= 0) {
            std::printf("%-31s our load fails\n", file.name.c_str());
            continue;
        }
        SIZE size{};
        ZOVA_GetPictureSize(probe, &size);
        const int ourFrames = std::max(1, ZOVA_GetFrameCount(probe));
        std::string check = CheckFrames(probe, file.path);
        ZOVA_FreePicture(probe);

        HZOVA loaded = 0;
        const double ourSeconds = BestSeconds([&] { loaded = ZOVA_LoadPictureFile(widePath.c_str()); },
                                              [&] { ZOVA_FreePicture(loaded); });
        const double ourRate = static_cast<double>(ourFrames) * size.cx * size.cy / 1e6 / ourSeconds;

        const std::vector<uint8_t> bytes = zova::test::ReadFileBytes(file.path);
        double rates[kPeerCount] = {};
        std::string frameCounts = std::to_string(ourFrames);
        PeerFrames firstPeer;
        std::string peerAgreement;
        for (size_t p = 0; p < kPeerCount; ++p) {
            PeerFrames once = kPeers[p].decode(bytes);
            frameCounts += "/" + (once.ok() ? std::to_string(once.frames) : std::string("-"));
            if (!once.ok()) {
                peerAgreement += std::string(" ") + kPeers[p].name + " fails (" + once.problem + ");";
                continue;
            }
            const double megapixels = static_cast<double>(once.frames) * once.width * once.height / 1e6;
            if (!firstPeer.block) {
                firstPeer = std::move(once);
            } else if (SameFrames(firstPeer, once) != "same") {
                peerAgreement += std::string(" ") + kPeers[p].name + ": " + SameFrames(firstPeer, once) + ";";
            }
            PeerFrames result;
            const double seconds = BestSeconds([&] { result = kPeers[p].decode(bytes); }, [&] { result = {}; });
            rates[p] = megapixels / seconds;
            ratios[p].push_back(ourRate / rates[p]);
        }
        checks.push_back({file.name, check, peerAgreement.empty() ? std::string(" same frames") : peerAgreement});
        std::printf("%-31s %3ldx%-3ld %-15s | %8.1f", file.name.c_str(), static_cast<long>(size.cx),
                    static_cast<long>(size.cy), frameCounts.c_str(), ourRate);
        for (double rate : rates) rate > 0 ? std::printf(" %8.1f", rate) : std::printf(" %8s", "-");
        std::printf(" |");
        for (double rate : rates) rate > 0 ? std::printf(" %7.2f", ourRate / rate) : std::printf(" %7s", "-");
        std::printf("\n");
    }
    std::printf("%-31s %-7s %-15s | %8s %8s %8s %8s |", "geometric mean", "", "", "", "", "", "");
    for (const auto& r : ratios) r.empty() ? std::printf(" %7s", "-") : std::printf(" %7.2f", GeometricMean(r));
    std::printf("   (%zu files)\n", files.size());

    std::printf("\nOur frames and delays against giflib's decoding composed by this library's rules,\n"
                "and the peers' frames (GIF89a) against the first peer's:\n");
    for (const Checks& c : checks)
        std::printf("  %-31s frames: %s\n  %-31s peers:%s\n", c.file.c_str(), c.ours.c_str(), "", c.peers.c_str());
    BenchTimeToFirstFrame(files);
    std::filesystem::remove(synthetic);

    const std::filesystem::path still = corpus / "wuffs_harvesters.gif";
    if (std::filesystem::exists(still)) BenchSingleImageReader(still);
    return 0;
}
