// JPEG load and save through Zova10 against libjpeg-turbo called directly, on
// the same photos in one run. Prints milliseconds per operation (median of the
// runs) and the ratio of the library's time to the codec's.
//
//   jpeg_bench [runs] [file.jpg ...]      (default: the shared corpus's JPEG files)
//
// The codec side does what the library must do at least: decode the file into
// a freshly allocated blue-green-red buffer with 4-byte rows; encode such a
// buffer at the same quality and subsampling (4:2:0) into a file. The library
// adds the header read, the bitmap creation and registration on load, and the
// pixel fetch, narrowing, and write-then-rename on save.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <jpeglib.h>

#include "zova.h"

namespace {

constexpr int kQuality = 75;
constexpr int kDefaultRuns = 15;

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

// libjpeg-turbo alone: the file decoded to padded blue-green-red rows.
bool DecodeDirect(const std::string& path, Bgr& out) {
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return false;
    jpeg_decompress_struct codec{};
    jpeg_error_mgr errors{};
    codec.err = jpeg_std_error(&errors);
    jpeg_create_decompress(&codec);
    jpeg_stdio_src(&codec, file);
    jpeg_read_header(&codec, TRUE);
    codec.out_color_space = JCS_EXT_BGR;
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

// libjpeg-turbo alone: the buffer encoded at kQuality, 4:2:0, into a file.
bool EncodeDirect(const Bgr& image, const std::string& path) {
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
    jpeg_set_quality(&codec, kQuality, TRUE);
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

template <typename Operation>
double MedianMilliseconds(int runs, Operation operation) {
    std::vector<double> times;
    operation();  // warm the caches and the allocator
    for (int i = 0; i < runs; ++i) {
        const auto start = Clock::now();
        if (!operation()) return -1;
        times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

void PrintRow(const char* what, const std::string& name, double ours, double codec) {
    std::printf("%-5s %-40s zova %8.2f ms   libjpeg-turbo %8.2f ms   ratio %.3f   overhead %+.1f%%\n", what,
                name.c_str(), ours, codec, ours / codec, (ours / codec - 1) * 100);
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
    if (files.empty()) {
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator(ZOVA_SHARED_CORPUS_DIR, error))
            if (entry.path().extension() == ".jpg") files.push_back(entry.path().string());
        std::sort(files.begin(), files.end());
    }
    if (files.empty()) {
        std::fprintf(stderr, "jpeg_bench: no JPEG files\n");
        return 1;
    }
    const auto folder = std::filesystem::temp_directory_path() / ("zova-jpeg-bench-" + std::to_string(std::rand()));
    std::filesystem::create_directories(folder);
    const std::string ourFile = (folder / "zova.jpg").string();
    const std::string codecFile = (folder / "codec.jpg").string();
    const auto ourWideFile = Wide(ourFile);

    std::printf("JPEG load and save, median of %d runs, quality %d, 4:2:0\n", runs, kQuality);
    int failures = 0;
    for (const std::string& path : files) {
        const std::string name = std::filesystem::path(path).filename().string();
        const auto widePath = Wide(path);
        Bgr probe;
        if (!DecodeDirect(path, probe)) {
            std::printf("%-40s skipped: libjpeg-turbo cannot open it\n", name.c_str());
            continue;
        }
        const double loadOurs = MedianMilliseconds(runs, [&] {
            const HZOVA picture = ZOVA_LoadPictureFile(widePath.c_str());
            if (picture <= 0) return false;
            ZOVA_FreePicture(picture);
            return true;
        });
        const double loadCodec = MedianMilliseconds(runs, [&] {
            Bgr image;
            return DecodeDirect(path, image);
        });
        if (loadOurs < 0) {
            std::printf("%-40s (%dx%d) the library does not load it\n", name.c_str(), probe.width, probe.height);
            ++failures;
            continue;
        }
        std::printf("%s: %dx%d\n", name.c_str(), probe.width, probe.height);
        PrintRow("load", name, loadOurs, loadCodec);

        const HZOVA picture = ZOVA_LoadPictureFile(widePath.c_str());
        const double saveOurs = MedianMilliseconds(
            runs, [&] { return ZOVA_SaveJpegFile(picture, ourWideFile.c_str(), kQuality) == 1; });
        const double saveCodec = MedianMilliseconds(runs, [&] { return EncodeDirect(probe, codecFile); });
        ZOVA_FreePicture(picture);
        if (saveOurs < 0) {
            std::printf("%-40s the library does not save it\n", name.c_str());
            ++failures;
            continue;
        }
        PrintRow("save", name, saveOurs, saveCodec);
    }
    std::error_code error;
    std::filesystem::remove_all(folder, error);
    return failures == 0 ? 0 : 1;
}
