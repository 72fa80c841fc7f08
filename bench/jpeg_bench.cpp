// JPEG load and save through Zova10 against libjpeg-turbo called directly, on
// the same photos in one run. Prints milliseconds per operation (median of the
// runs), the speed ratio (the codec's time over the library's: 1 is as fast
// as the codec alone), the share of the raster layer, the best ratio that
// fresh memory leaves, and the memory mode the figures were taken in
// (GLIBC_TUNABLES decides it; see MemoryMode).
//
//   jpeg_bench [runs] [file.jpg ...]      (default: the shared corpus's JPEG
//                                          files and a 4000x2144 photo)
//
// The default set adds a large photo: the corpus's 2000x1072 photo decoded at
// twice its size by libjpeg-turbo's own scaling and encoded at quality 90 into
// the run's scratch folder, so that every machine times the same picture
// without a 3 MB file in the corpus.
//
// The codec side does what the library must do at least: decode the file into
// a freshly allocated blue-green-red buffer with 4-byte rows; encode such a
// buffer at the same quality and subsampling (4:2:0) into a file. The library
// adds the header read, the bitmap (a 32-bit one holds a third more bytes
// than the codec's rows) and registration on load, and the pixel fetch and
// write-then-rename on save. Our raster layer takes a large bitmap's memory
// in huge pages where the kernel offers them, so on a 32-bit screen the
// bitmap can cost less than the codec's own buffer of 4 KiB pages.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <jpeglib.h>

#include "zova.h"

namespace {

constexpr int kQuality = 75;
constexpr int kDefaultRuns = 15;
constexpr const char* kLargePhotoSource = "pillow_xmp_test.jpg";
constexpr int kLargePhotoQuality = 90;

using Clock = std::chrono::steady_clock;

std::basic_string<WCHAR> Wide(const std::string& utf8) {
    const int units = MultiByteToWideChar(CP_UTF8, 0, utf8.c_str(), -1, nullptr, 0);
    std::basic_string<WCHAR> wide(static_cast<size_t>(units > 0 ? units : 1), WCHAR{});
    MultiByteToWideChar(CP_UTF8, 0, utf8.c_str(), -1, wide.data(), units);
    wide.resize(wide.size() - 1);
    return wide;
}

struct Bgr {
    int width = 0;
    int height = 0;
    size_t stride = 0;
    std::unique_ptr<uint8_t[]> bytes;
};

// libjpeg-turbo alone: the file decoded to padded blue-green-red rows, at
// `scale` times its width and height.
bool DecodeDirect(const std::string& path, Bgr& out, unsigned scale = 1) {
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return false;
    jpeg_decompress_struct codec{};
    jpeg_error_mgr errors{};
    codec.err = jpeg_std_error(&errors);
    jpeg_create_decompress(&codec);
    jpeg_stdio_src(&codec, file);
    jpeg_read_header(&codec, TRUE);
    codec.out_color_space = JCS_EXT_BGR;
    if (scale != 1) {
        codec.scale_num = scale;
        codec.scale_denom = 1;
    }
    jpeg_start_decompress(&codec);
    out.width = static_cast<int>(codec.output_width);
    out.height = static_cast<int>(codec.output_height);
    out.stride = (static_cast<size_t>(out.width) * 3 + 3) & ~size_t{3};
    out.bytes.reset(new uint8_t[out.stride * out.height]);
    JSAMPROW rows[16];
    while (codec.output_scanline < codec.output_height) {
        const JDIMENSION first = codec.output_scanline;
        const JDIMENSION count = std::min<JDIMENSION>(16, codec.output_height - first);
        for (JDIMENSION i = 0; i < count; ++i) rows[i] = out.bytes.get() + out.stride * (first + i);
        jpeg_read_scanlines(&codec, rows, count);
    }
    jpeg_destroy_decompress(&codec);
    std::fclose(file);
    return true;
}

// libjpeg-turbo alone: the buffer encoded at `quality`, 4:2:0, into a file.
bool EncodeDirect(const Bgr& image, const std::string& path, int quality = kQuality) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    jpeg_compress_struct codec{};
    jpeg_error_mgr errors{};
    codec.err = jpeg_std_error(&errors);
    jpeg_create_compress(&codec);
    jpeg_stdio_dest(&codec, file);
    codec.image_width = static_cast<JDIMENSION>(image.width);
    codec.image_height = static_cast<JDIMENSION>(image.height);
    codec.input_components = 3;
    codec.in_color_space = JCS_EXT_BGR;
    jpeg_set_defaults(&codec);
    codec.comp_info[0].h_samp_factor = 2;
    codec.comp_info[0].v_samp_factor = 2;
    jpeg_set_quality(&codec, quality, TRUE);
    jpeg_start_compress(&codec, TRUE);
    JSAMPROW rows[16];
    while (codec.next_scanline < codec.image_height) {
        const JDIMENSION first = codec.next_scanline;
        const JDIMENSION count = std::min<JDIMENSION>(16, codec.image_height - first);
        for (JDIMENSION i = 0; i < count; ++i) rows[i] = image.bytes.get() + image.stride * (first + i);
        jpeg_write_scanlines(&codec, rows, count);
    }
    jpeg_finish_compress(&codec);
    jpeg_destroy_compress(&codec);
    return std::fclose(file) == 0;
}

// The source photo decoded at twice its width and height and written at
// kLargePhotoQuality to target; false when the source cannot be read.
bool MakeEnlargedPhoto(const std::string& source, const std::string& target) {
    Bgr image;
    return DecodeDirect(source, image, 2) && EncodeDirect(image, target, kLargePhotoQuality);
}

// The allocator's behaviour for large blocks changes the figures a great
// deal, so every report names it.
std::string MemoryMode() {
    const char* tunables = std::getenv("GLIBC_TUNABLES");
    const std::string text = tunables ? tunables : "";
    if (text.find("glibc.malloc.hugetlb=1") != std::string::npos)
        return "huge pages (GLIBC_TUNABLES=" + text + ")";
    if (text.find("glibc.malloc.mmap_threshold=") != std::string::npos)
        return "fresh memory (GLIBC_TUNABLES=" + text + ")";
    if (!text.empty()) return "GLIBC_TUNABLES=" + text;
    return "default allocator (freed blocks may be reused; set GLIBC_TUNABLES=glibc.malloc.mmap_threshold=131072 for "
           "fresh memory)";
}

struct Timing {
    double median = 0;
    double best = 0;
};

Timing Summarise(std::vector<double> times) {
    std::sort(times.begin(), times.end());
    return Timing{times[times.size() / 2], times.front()};
}

template <typename Operation>
double Milliseconds(Operation& operation, bool& ok) {
    const auto start = Clock::now();
    ok = operation() && ok;
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Runs the operations in turn, run after run, so that a busy machine slows
// them alike; one untimed round first warms the caches and the allocator.
template <typename... Operations>
bool TimeInterleaved(int runs, std::vector<Timing>& timings, Operations&... operations) {
    bool ok = true;
    (Milliseconds(operations, ok), ...);
    std::vector<std::vector<double>> times(sizeof...(operations));
    for (int i = 0; i < runs; ++i) {
        size_t k = 0;
        ((times[k++].push_back(Milliseconds(operations, ok))), ...);
    }
    timings.clear();
    for (auto& series : times) timings.push_back(Summarise(series));
    return ok;
}

// The ratio is libjpeg-turbo's time over ours: 1 is as fast as the codec
// alone, below 1 slower.
void PrintRow(const char* what, const Timing& ours, const Timing& codec) {
    std::printf("  %-4s zova %8.2f ms  libjpeg-turbo %8.2f ms  speed ratio %.3f (best of runs %.3f)\n", what,
                ours.median, codec.median, codec.median / ours.median, codec.best / ours.best);
}

// The raster layer's part of a save: the header query and the pixel fetch.
bool FetchPixels(HBITMAP bitmap) {
    struct {
        BITMAPINFOHEADER header;
        DWORD masks[3];
    } record{};
    record.header.biSize = sizeof(record);
    BITMAP description{};
    GetObjectW(bitmap, sizeof(description), &description);
    HDC screen = GetDC(nullptr);
    bool ok = GetDIBits(screen, bitmap, 0, description.bmHeight, nullptr, reinterpret_cast<BITMAPINFO*>(&record),
                        DIB_RGB_COLORS) != 0;
    std::unique_ptr<BYTE[]> pixels(new BYTE[record.header.biSizeImage]);
    ok = ok && GetDIBits(screen, bitmap, 0, description.bmHeight, pixels.get(), reinterpret_cast<BITMAPINFO*>(&record),
                         DIB_RGB_COLORS) == description.bmHeight;
    ReleaseDC(nullptr, screen);
    return ok;
}

// The least fresh memory can cost an operation: a block of `bytes` taken,
// written once and given back (what the codec's own output buffer costs it).
bool TouchFreshBlock(size_t bytes) {
    std::unique_ptr<uint8_t[]> block(new uint8_t[bytes]);
    std::memset(block.get(), 0x5A, bytes);
    return block[bytes / 2] == 0x5A;
}

// The least a load can cost beside decoding: the screen bitmap it must give,
// made, written once (a fill) and deleted; in fresh memory mostly page faults.
bool TouchFreshScreenBitmap(int width, int height) {
    HDC screen = GetDC(nullptr);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, width, height);
    HDC memory = CreateCompatibleDC(screen);
    ReleaseDC(nullptr, screen);
    if (!bitmap || !memory) return false;
    HGDIOBJ previous = SelectObject(memory, bitmap);
    HBRUSH brush = CreateSolidBrush(RGB(90, 90, 90));
    const RECT all{0, 0, width, height};
    FillRect(memory, &all, brush);
    SelectObject(memory, previous);
    DeleteObject(brush);
    DeleteDC(memory);
    return DeleteObject(bitmap) != FALSE;
}

// What fresh memory costs the codec alone (its output buffer), and the best
// speed ratio that leaves a load that decodes straight into the screen bitmap
// it must give, and a save that hands the codec one whole-image buffer of
// 24-bit rows, as ijlWrite takes them.
void PrintFloors(int runs, const Bgr& image, const Timing& codecLoad, const Timing& screenBitmap,
                 const Timing& codecSave) {
    const size_t codecBytes = image.stride * static_cast<size_t>(image.height);
    auto codecBuffer = [&] { return TouchFreshBlock(codecBytes); };
    std::vector<Timing> floors;
    if (!TimeInterleaved(runs, floors, codecBuffer)) return;
    const double loadFloor = codecLoad.median - floors[0].median + screenBitmap.median;
    const double saveFloor = codecSave.median + floors[0].median;
    std::printf("       the codec's own %.1f MB output buffer: %.2f ms; best reachable speed ratio: load %.3f\n"
                "       (decoding straight into the bitmap), save %.3f with one whole-image buffer of 24-bit\n"
                "       rows (the banded save takes none)\n",
                static_cast<double>(codecBytes) / 1e6, floors[0].median, codecLoad.median / loadFloor,
                codecSave.median / saveFloor);
}

}  // namespace

int main(int argc, char** argv) {
    int runs = kDefaultRuns;
    std::vector<std::string> files;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (i == 1 && !argument.empty() && std::all_of(argument.begin(), argument.end(), ::isdigit))
            runs = std::max(1, std::atoi(argument.c_str()));
        else
            files.push_back(argument);
    }
    const auto folder = std::filesystem::temp_directory_path() / ("zova-jpeg-bench-" + std::to_string(Clock::now().time_since_epoch().count()));
    std::filesystem::create_directories(folder);
    if (files.empty()) {
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator(ZOVA_SHARED_CORPUS_DIR, error))
            if (entry.path().extension() == ".jpg") files.push_back(entry.path().string());
        std::sort(files.begin(), files.end());
        const std::string large = (folder / "photo_4000x2144.jpg").string();
        if (MakeEnlargedPhoto(std::string(ZOVA_SHARED_CORPUS_DIR) + "/" + kLargePhotoSource, large))
            files.push_back(large);
    }
    if (files.empty()) {
        std::fprintf(stderr, "jpeg_bench: no JPEG files\n");
        return 1;
    }
    const std::string ourFile = (folder / "zova.jpg").string();
    const std::string codecFile = (folder / "codec.jpg").string();
    const auto ourWideFile = Wide(ourFile);

    std::printf("JPEG load and save, median of %d interleaved runs, quality %d, 4:2:0\n", runs, kQuality);
    std::printf("memory mode: %s\n", MemoryMode().c_str());
    int failures = 0;
    for (const std::string& path : files) {
        const std::string name = std::filesystem::path(path).filename().string();
        const auto widePath = Wide(path);
        Bgr probe;
        if (!DecodeDirect(path, probe)) {
            std::printf("%s: skipped, libjpeg-turbo cannot open it\n", name.c_str());
            continue;
        }
        std::printf("%s: %dx%d\n", name.c_str(), probe.width, probe.height);

        auto loadOurs = [&] {
            const HZOVA picture = ZOVA_LoadPictureFile(widePath.c_str());
            if (picture <= 0) return false;
            ZOVA_FreePicture(picture);
            return true;
        };
        auto loadCodec = [&] {
            Bgr image;
            return DecodeDirect(path, image);
        };
        auto loadPlatform = [&] { return TouchFreshScreenBitmap(probe.width, probe.height); };
        std::vector<Timing> load;
        if (!TimeInterleaved(runs, load, loadOurs, loadCodec, loadPlatform)) {
            std::printf("  the library does not load it\n");
            ++failures;
            continue;
        }
        PrintRow("load", load[0], load[1]);
        std::printf("       the screen bitmap alone (made, written once, deleted) %.2f ms\n", load[2].median);

        const HZOVA picture = ZOVA_LoadPictureFile(widePath.c_str());
        HBITMAP bitmap = ZOVA_GetBitmap(picture, 0);
        auto saveOurs = [&] { return ZOVA_SaveJpegFile(picture, ourWideFile.c_str(), kQuality) == 1; };
        auto saveCodec = [&] { return EncodeDirect(probe, codecFile); };
        auto savePlatform = [&] { return FetchPixels(bitmap); };
        std::vector<Timing> save;
        const bool saved = TimeInterleaved(runs, save, saveOurs, saveCodec, savePlatform);
        ZOVA_FreePicture(picture);
        if (!saved) {
            std::printf("  the library does not save it\n");
            ++failures;
            continue;
        }
        PrintRow("save", save[0], save[1]);
        // The save fetches the bitmap a band at a time while the codec runs;
        // one GetDIBits of the whole picture into fresh memory is the cost it
        // no longer pays.
        std::printf("       (a whole-picture GetDIBits into fresh memory, which the banded save avoids: %.2f ms)\n",
                    save[2].median);
        PrintFloors(runs, probe, load[1], load[2], save[1]);
    }
    std::error_code error;
    std::filesystem::remove_all(folder, error);
    return failures == 0 ? 0 : 1;
}
