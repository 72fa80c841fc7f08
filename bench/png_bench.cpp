// PNG decoding: the PNG decoders at hand on the same files in one run, each
// turning a file in memory into 8-bit straight-alpha pixels of 4 bytes:
// libpng's simplified API (png_image_*, BGRA, the reference of every ratio),
// libpng's classic API, libspng (RGBA8 with tRNS applied), stb_image (4
// channels) and Wuffs 0.3 (BGRA, non-premultiplied; from its source beside the
// project, ZOVA_PEERS_DIR), and the library's own decoding layer
// (zova::png::DecodeStill and DecodeStillInto, over libpng, BGRA) beside
// them. libpng and libspng inflate with zlib, as Debian builds them; Wuffs
// and stb_image have inflaters of their own.
//
//   png_bench [runs] [file.png ...]       (default: the bench files, made here)
//
// The default files are made at run time (png/png_bench_files.h): photos
// (plain, 4000 wide, alpha, Adam7, 16-bit), a screenshot, palettes of 8 and 4
// bits and grey with alpha.
//
// The ratio is libpng's time over the decoder's: above 1 is faster than libpng.
// Every figure names its memory mode: "fresh" takes a new output buffer for
// every decode (and gives it back), "reused" decodes every time into one buffer
// taken before timing (stb_image allocates its own output either way, so its
// times are alike in both); GLIBC_TUNABLES decides where fresh blocks come from.
// Pixels are compared with libpng's before timing.
//
// Measured on a 15-core x86-64 machine, Debian 12 (libpng 1.6.39, libspng
// 0.7.3, zlib 1.2.13, stb_image 2.27, Wuffs 0.3.4, GCC 12 -O2), pinned to one
// idle core (taskset -c 3), median of 9 runs; each cell is milliseconds and
// the ratio against libpng's simplified API ("libpng-rows" is libpng's classic
// API row by row, as the library's layer calls it; "zova" is that layer, its
// checks of the chunks included).
// Fresh memory (GLIBC_TUNABLES=glibc.malloc.mmap_threshold=131072), fresh
// output buffers:
//   file              libpng libpng-rows     libspng   stb_image       wuffs        zova
//   photo          40.0 1.00   40.0 1.00   45.3 0.88   45.2 0.89   32.0 1.25   40.0 1.00
//   photo-4000    167.4 1.00  167.1 1.00  195.3 0.86  185.1 0.90  123.1 1.36  167.1 1.00
//   photo-alpha    93.2 1.00   93.2 1.00  111.8 0.83  107.5 0.87   65.4 1.43   93.5 1.00
//   photo-adam7    39.1 1.00   39.0 1.00   39.1 1.00   45.7 0.86   35.6 1.10   39.1 1.00
//   photo-16bit    68.3 1.00   65.7 1.04   70.0 0.98   95.9 0.71   82.9 0.82   65.7 1.04
//   palette        19.2 1.00   19.1 1.00   18.1 1.06   17.1 1.12   12.0 1.59   19.2 1.00
//   grey-alpha     62.5 1.00   62.5 1.00   72.7 0.86   69.4 0.90   69.9 0.89   62.4 1.00
//   screenshot     34.6 1.00   34.6 1.00   33.6 1.03   17.8 1.95   12.2 2.84   34.8 1.00
//   palette-4bit   21.4 1.00   21.6 0.99   17.3 1.24   16.6 1.28   21.6 0.99   21.8 0.98
// The same run, output buffers reused:
//   file              libpng libpng-rows     libspng   stb_image       wuffs        zova
//   photo          37.0 1.00   37.2 0.99   42.8 0.86   45.6 0.81   29.1 1.27   36.9 1.00
//   photo-4000    152.6 1.00  152.3 1.00  180.5 0.85  185.6 0.82  110.2 1.39  152.9 1.00
//   photo-alpha    87.0 1.00   86.8 1.00  105.8 0.82  107.5 0.81   59.3 1.47   87.3 1.00
//   photo-adam7    35.8 1.00   35.7 1.00   35.9 1.00   46.1 0.78   32.6 1.10   35.7 1.00
//   photo-16bit    64.5 1.00   61.7 1.04   66.1 0.97   94.3 0.68   78.7 0.82   61.8 1.04
//   palette        12.6 1.00   12.4 1.02   11.7 1.07   17.7 0.71    6.0 2.09   12.6 1.00
//   grey-alpha     55.8 1.00   55.9 1.00   66.6 0.84   71.0 0.79   63.8 0.88   56.0 1.00
//   screenshot     28.1 1.00   28.2 1.00   27.5 1.02   17.6 1.60    6.4 4.39   28.4 0.99
//   palette-4bit   12.4 1.00   12.2 1.01    8.5 1.46   17.2 0.72   12.7 0.97   12.0 1.03
// Geometric means, fresh / reused buffers: libpng-rows 1.00 / 1.01, libspng
// 0.96 / 0.97, stb_image 1.01 / 0.83, Wuffs 1.27 / 1.38, zova 1.00 / 1.01.
// Default malloc (freed blocks reused by the next decode), fresh buffers:
//   file              libpng libpng-rows     libspng   stb_image       wuffs        zova
//   photo          37.0 1.00   36.7 1.01   42.5 0.87   38.2 0.97   29.1 1.27   37.1 1.00
//   photo-4000    153.5 1.00  152.8 1.00  179.7 0.85  171.1 0.90  111.0 1.38  152.6 1.01
//   photo-alpha    87.6 1.00   87.7 1.00  105.7 0.83   94.3 0.93   60.4 1.45   87.7 1.00
//   photo-adam7    35.5 1.00   35.4 1.00   35.6 0.99   35.6 1.00   32.7 1.08   35.6 1.00
//   photo-16bit    64.5 1.00   61.6 1.05   66.4 0.97   75.8 0.85   79.4 0.81   61.8 1.04
//   palette        12.0 1.00   12.0 1.00   11.5 1.05    7.5 1.61    6.0 2.01   12.1 1.00
//   grey-alpha     55.0 1.00   54.9 1.00   65.9 0.83   56.3 0.98   63.6 0.86   55.2 1.00
//   screenshot     27.6 1.00   27.5 1.00   27.2 1.01    7.4 3.75    6.2 4.47   27.6 1.00
//   palette-4bit   11.4 1.00   11.4 1.00    8.3 1.38    4.4 2.61   12.6 0.90   11.4 1.00
// Geometric means: libspng 0.96, stb_image 1.30 (its own working blocks are
// reused), Wuffs 1.36, zova 1.00.
// Since then indexed files that are not interlaced come from libpng as
// indices, looked up in the palette in one pass (png_still_decoder.cpp), and
// the layer decodes them faster than libpng; measured again the same way
// (zova ms and ratio): fresh memory, fresh / reused buffers, palette 13.8
// 1.34 / 8.6 1.47, palette-4bit 14.9 1.40 / 6.7 1.85; default malloc, fresh
// buffers, palette 8.3 1.46, palette-4bit 6.6 1.76. The other rows stand.
// The whole picture load and save are measured by png_picture_bench.
// libpng is chosen: it is the fastest of the PNG libraries Debian packages on
// photos, alpha and grey pictures, which dominate decoding time (libspng takes
// 12-18% longer there, and is ahead only on palette pictures); Wuffs is faster
// still but is no packaged library. Its inflater is zlib: libpng (and libspng)
// take zlib's streaming interface only, Debian 12 has no zlib-ng, and
// libdeflate inflates whole buffers alone, which no PNG library here takes.
// The simplified API cannot be the layer's: it takes 16-bit files as linear
// light and re-encodes them (photo-16bit: up to 72 levels from the rounding
// the library wants, and from every other decoder here), as it takes gAMA;
// the classic API with scale_16 and no gamma gives the file's values.
#include <png.h>
#include <spng.h>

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

#define STBI_ONLY_PNG
#define STB_IMAGE_IMPLEMENTATION
#define STBI_NO_STDIO
#include <stb/stb_image.h>

#include "bench_text.h"
#include "png/png_bench_files.h"
#include "png/png_still_decoder.h"
#if defined(ZOVA_BENCH_WITH_WUFFS)
#include "png/wuffs_png.h"
#endif

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kDefaultRuns = 9;
using zova::bench::BenchFile;

// ---------------------------------------------------------------------------
// The decoders. Each writes width x height x 4 bytes into `out` (which it
// sizes when empty) and gives false when the file is refused.

// An output block, not zero-filled: a fresh one costs its page faults alone,
// as a decoder's own allocation would.
struct Pixels {
    std::unique_ptr<uint8_t[]> bytes;
    size_t size = 0;

    bool empty() const { return size == 0; }
    uint8_t* data() const { return bytes.get(); }
    void Allocate(size_t count) {
        bytes.reset(new uint8_t[count]);
        size = count;
    }
    void CopyOf(const uint8_t* from, size_t count) {
        Allocate(count);
        std::memcpy(bytes.get(), from, count);
    }
    uint8_t operator[](size_t i) const { return bytes[i]; }
};

bool DecodeLibpng(const std::vector<uint8_t>& file, Pixels& out) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, file.data(), file.size())) return false;
    image.format = PNG_FORMAT_BGRA;
    if (out.empty()) out.Allocate(PNG_IMAGE_SIZE(image));
    const bool ok = png_image_finish_read(&image, nullptr, out.data(), 0, nullptr) != 0;
    png_image_free(&image);
    return ok;
}

bool DecodeSpng(const std::vector<uint8_t>& file, Pixels& out) {
    spng_ctx* context = spng_ctx_new(0);
    if (!context) return false;
    size_t size = 0;
    bool ok = spng_set_png_buffer(context, file.data(), file.size()) == 0 &&
              spng_decoded_image_size(context, SPNG_FMT_RGBA8, &size) == 0;
    if (ok && out.empty()) out.Allocate(size);
    ok = ok && out.size >= size && spng_decode_image(context, out.data(), size, SPNG_FMT_RGBA8, SPNG_DECODE_TRNS) == 0;
    spng_ctx_free(context);
    return ok;
}

// stb_image allocates its own output; the copy into `out` is left untimed
// by doing it only when asked to check the pixels.
bool DecodeStb(const std::vector<uint8_t>& file, Pixels& out, bool keep) {
    int width = 0, height = 0, channels = 0;
    stbi_uc* pixels = stbi_load_from_memory(file.data(), static_cast<int>(file.size()), &width, &height, &channels, 4);
    if (!pixels) return false;
    if (keep) out.CopyOf(pixels, static_cast<size_t>(width) * height * 4);
    stbi_image_free(pixels);
    return true;
}

#if defined(ZOVA_BENCH_WITH_WUFFS)
struct WuffsState {
    std::vector<uint8_t> workbuf;
};

bool DecodeWuffs(const std::vector<uint8_t>& file, Pixels& out, WuffsState& state) {
    return zova::bench::DecodeWuffsPng(
        file,
        [&](uint32_t width, uint32_t height) {
            if (out.empty()) out.Allocate(static_cast<size_t>(width) * height * 4);
            return out.size >= static_cast<size_t>(width) * height * 4 ? out.data() : nullptr;
        },
        state.workbuf);
}
#endif

// libpng's classic API with the transformations of the library's layer: no
// gamma, 16-bit samples rounded to 8, rows read one at a time.
void ClassicError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void ClassicWarning(png_structp, png_const_charp) {}
struct MemoryReader {
    const std::vector<uint8_t>* file;
    size_t offset;
};
void ClassicRead(png_structp png, png_bytep out, size_t count) {
    auto* reader = static_cast<MemoryReader*>(png_get_io_ptr(png));
    if (count > reader->file->size() - reader->offset) png_error(png, "ends early");
    std::memcpy(out, reader->file->data() + reader->offset, count);
    reader->offset += count;
}

bool DecodeLibpngClassic(const std::vector<uint8_t>& file, Pixels& out) {
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, ClassicError, ClassicWarning);
    png_infop info = png_create_info_struct(png);
    MemoryReader reader{&file, 0};
    std::vector<png_bytep> rows;
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    png_set_read_fn(png, &reader, ClassicRead);
    png_read_info(png, info);
    const png_uint_32 width = png_get_image_width(png, info), height = png_get_image_height(png, info);
    png_set_expand(png);
    png_set_scale_16(png);
    png_set_gray_to_rgb(png);
    png_set_bgr(png);
    png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    if (out.empty()) out.Allocate(static_cast<size_t>(width) * height * 4);
    rows.resize(height);
    for (png_uint_32 y = 0; y < height; ++y) rows[y] = out.data() + static_cast<size_t>(y) * width * 4;
    png_read_image(png, rows.data());
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
}

// The library's layer: the checks before the decode (the chunks' CRCs), then
// libpng row by row into the caller's rows (DecodeStillInto), as a picture
// load will write a bitmap's bits; "fresh" takes the block as DecodeStill does.
bool DecodeOurs(const std::vector<uint8_t>& file, Pixels& out) {
    zova::png::StillLayout layout;
    if (zova::png::ReadStillLayout(file, layout) != ERROR_SUCCESS) return false;
    if (out.empty()) {
        zova::png::StillImage image;
        if (zova::png::DecodeStill(file, image) != ERROR_SUCCESS) return false;
        out.CopyOf(image.pixels.get(), image.ByteCount());  // untimed: checks only
        return true;
    }
    zova::png::StillOutcome outcome;
    return zova::png::DecodeStillInto(layout, std::span<uint8_t>(out.data(), out.size), layout.width() * size_t{4},
                                      outcome) == ERROR_SUCCESS;
}

bool DecodeOursFresh(const std::vector<uint8_t>& file) {
    zova::png::StillImage image;
    return zova::png::DecodeStill(file, image) == ERROR_SUCCESS;
}

// ---------------------------------------------------------------------------
// Timing.

struct Peer {
    std::string name;
    bool bgra = true;  // byte order of its output (else RGBA)
    // Decodes into `out`; `fresh`: out is empty and must be taken anew.
    std::function<bool(const std::vector<uint8_t>&, Pixels&, bool keep)> decode;
};

double MedianMs(std::vector<double> times) {
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// How many pixels differ from the reference (BGRA), with the greatest
// difference of one channel.
std::string CompareWith(const Pixels& reference, const Pixels& pixels, bool bgra) {
    if (pixels.size != reference.size) return "size differs";
    size_t differing = 0;
    int worst = 0;
    for (size_t i = 0; i < reference.size; i += 4) {
        const uint8_t b = pixels[i + (bgra ? 0 : 2)], r = pixels[i + (bgra ? 2 : 0)];
        const int d = std::max({std::abs(b - reference[i]), std::abs(pixels[i + 1] - reference[i + 1]),
                                std::abs(r - reference[i + 2]), std::abs(pixels[i + 3] - reference[i + 3])});
        differing += d != 0;
        worst = std::max(worst, d);
    }
    if (differing == 0) return "same pixels";
    return std::to_string(differing) + " pixels differ by up to " + std::to_string(worst);
}

}  // namespace

int main(int argc, char** argv) {
    int runs = kDefaultRuns;
    std::vector<BenchFile> files;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (i == 1 && !argument.empty() && std::all_of(argument.begin(), argument.end(), ::isdigit)) {
            runs = std::max(1, std::atoi(argument.c_str()));
            continue;
        }
        FILE* file = std::fopen(argument.c_str(), "rb");
        if (!file) continue;
        BenchFile loaded{std::filesystem::path(argument).filename().string(), {}, 0, 0};
        uint8_t chunk[65536];
        size_t got;
        while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0)
            loaded.bytes.insert(loaded.bytes.end(), chunk, chunk + got);
        std::fclose(file);
        files.push_back(std::move(loaded));
    }
    if (files.empty()) files = zova::bench::MakePngBenchFiles("png_bench");

    std::vector<Peer> peers;
    peers.push_back({"libpng", true, [](const auto& f, Pixels& o, bool) { return DecodeLibpng(f, o); }});
    peers.push_back({"libpng-rows", true, [](const auto& f, Pixels& o, bool) { return DecodeLibpngClassic(f, o); }});
    peers.push_back({"libspng", false, [](const auto& f, Pixels& o, bool) { return DecodeSpng(f, o); }});
    peers.push_back({"stb_image", false, [](const auto& f, Pixels& o, bool keep) { return DecodeStb(f, o, keep); }});
#if defined(ZOVA_BENCH_WITH_WUFFS)
    auto wuffsState = std::make_shared<WuffsState>();
    peers.push_back(
        {"wuffs", true, [wuffsState](const auto& f, Pixels& o, bool) { return DecodeWuffs(f, o, *wuffsState); }});
#endif
    peers.push_back({"zova", true, [](const auto& f, Pixels& o, bool keep) {
                         return keep || !o.empty() ? DecodeOurs(f, o) : DecodeOursFresh(f);
                     }});

    std::printf("PNG decoding to 8-bit 4-byte pixels, median of %d interleaved runs\n", runs);
    std::printf("allocator: %s\n", zova::bench::MemoryMode().c_str());
    std::printf("ratio: libpng simplified API's time over the decoder's (above 1: faster than libpng)\n");
#if !defined(ZOVA_BENCH_WITH_WUFFS)
    std::printf("(Wuffs is not measured: its source is not in %s)\n", ZOVA_PEERS_DIR);
#endif
    std::vector<std::vector<double>> logRatios(peers.size() * 2);
    for (const BenchFile& file : files) {
        Pixels reference;
        if (!DecodeLibpng(file.bytes, reference)) {
            std::printf("%s: libpng refuses it; skipped\n", file.name.c_str());
            continue;
        }
        const double pixels = static_cast<double>(reference.size / 4);
        std::printf("%s: %zu KB\n", file.name.c_str(), file.bytes.size() / 1024);
        std::vector<std::string> agreement(peers.size());
        for (size_t p = 0; p < peers.size(); ++p) {
            Pixels pixels;
            agreement[p] =
                peers[p].decode(file.bytes, pixels, true) ? CompareWith(reference, pixels, peers[p].bgra) : "refused";
        }
        for (int mode = 0; mode < 2; ++mode) {
            const bool fresh = mode == 0;
            std::vector<Pixels> buffers(peers.size());
            if (!fresh)
                for (Pixels& buffer : buffers) buffer.Allocate(reference.size);
            std::vector<std::vector<double>> times(peers.size());
            for (int run = -1; run < runs; ++run)
                for (size_t p = 0; p < peers.size(); ++p) {
                    Pixels freshBuffer;
                    Pixels& out = fresh ? freshBuffer : buffers[p];
                    const auto start = Clock::now();
                    peers[p].decode(file.bytes, out, false);
                    freshBuffer = Pixels();  // a fresh block is given back inside the timing
                    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
                    if (run >= 0) times[p].push_back(ms);
                }
            const double referenceMs = MedianMs(times[0]);
            for (size_t p = 0; p < peers.size(); ++p) {
                const double ms = MedianMs(times[p]);
                logRatios[p * 2 + mode].push_back(std::log(referenceMs / ms));
                std::printf("  %-6s %-10s %8.2f ms  %6.1f Mpix/s  ratio %.2f%s%s\n", fresh ? "fresh" : "reused",
                            peers[p].name.c_str(), ms, pixels / ms / 1000.0, referenceMs / ms, fresh ? "  " : "",
                            fresh ? agreement[p].c_str() : "");
            }
        }
    }
    std::printf("geometric mean of the ratios over the files:\n");
    for (size_t p = 0; p < peers.size(); ++p)
        for (int mode = 0; mode < 2; ++mode) {
            const auto& values = logRatios[p * 2 + mode];
            double sum = 0;
            for (double v : values) sum += v;
            std::printf("  %-6s %-10s %.2f\n", mode == 0 ? "fresh" : "reused", peers[p].name.c_str(),
                        values.empty() ? 0.0 : std::exp(sum / values.size()));
        }
    return 0;
}
