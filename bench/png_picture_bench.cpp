// PNG pictures whole: ZOVA_LoadPictureFile and ZOVA_SavePngFile against
// libpng on the same files, in one run, under both memory modes.
//
//   png_picture_bench [runs] [load|save] [file.png ...]
//       (default: both parts, on the bench files, png/png_bench_files.h, made here)
//
// Load: ZOVA_LoadPictureFile of the file on disk, the picture freed with
// ZOVA_FreePicture inside the timing, against libpng's simplified API reading
// the same file (png_image_begin_read_from_file) and decoding it to BGRA into
// a block taken for it, given back inside the timing as well; and against
// Wuffs 0.3 (the file read whole, decoded to BGRA into a fresh block; its
// working memory kept from run to run, to its advantage), the fastest decoder
// at hand and so the limit. The library does more than either: the chunks'
// CRCs checked before decoding, and a bitmap made of the pixels (an alpha
// bitmap, premultiplied, or a screen-compatible one).
// Save: ZOVA_SavePngFile of the loaded picture (its pixels fetched from the
// bitmap, encoded, the file written under another name, flushed to the disk
// and renamed over the target) against libpng writing the same straight
// pixels at its default compression: its simplified API
// (png_image_write_to_file, 3-byte BGR rows for an opaque picture, BGRA
// otherwise; the reference of the ratios), its classic API row by row from the
// 4-byte rows as the library's encoder is handed them ("libpng-rows"), and the
// simplified API's file flushed to the disk and renamed as the library's is
// ("libpng+flush"). Sizes are printed beside the times.
// Ratios are the peer's time over the library's: above 1 the library is the
// faster. Before timing, the library's pixels are compared with libpng's
// classic API decoding the file as the library's decoding layer does (the
// simplified API takes 16-bit files as linear light), premultiplied for a
// picture with alpha; the saved file is decoded again and compared with the
// picture's straight pixels.
//
// Memory modes: started without GLIBC_TUNABLES, the program runs itself twice,
// once with the default malloc (freed blocks reused by the next operation)
// and once with fresh memory (GLIBC_TUNABLES=glibc.malloc.mmap_threshold=131072:
// every large block is new pages from the system, as in a program that has
// not loaded a picture of that size before); each table names its mode. With
// GLIBC_TUNABLES set, it measures in that mode alone.
//
// Goals: load geometric mean at least 1.0x libpng's, no file below 0.8x;
// save at least 1.0x libpng's write.
//
// Measured on a 15-core x86-64 machine (AMD EPYC), Debian 12 (libpng 1.6.39,
// zlib 1.2.13, Wuffs 0.3.4, GCC 12 -O2), pinned to one idle core (taskset -c
// 3), median of 7 runs, the default files; milliseconds and ratios (peer ms /
// zova ms). The three photo saves are one picture: the 16-bit and the Adam7
// photo load as the 8-bit photo's pixels.
//   load: zova ms, libpng ms, ratio, Wuffs ms, ratio to Wuffs
//                  default malloc                          fresh memory
//   photo          35.3  36.5 1.03   29.2 0.83             39.9  40.2 1.01   33.4 0.84
//   photo-4000    160.3 165.5 1.03  122.1 0.76            165.9 166.9 1.01  126.6 0.76
//   photo-alpha    86.9  87.8 1.01   60.7 0.70             97.2  96.5 0.99   69.2 0.71
//   photo-adam7    34.8  35.9 1.03   32.7 0.94             43.9  40.1 0.91   37.4 0.85
//   photo-16bit    58.6  64.7 1.10   78.6 1.34             67.6  70.2 1.04   86.6 1.28
//   palette         8.2  12.0 1.46    5.8 0.71             14.5  19.3 1.34   11.9 0.82
//   grey-alpha     54.6  53.8 0.99   63.7 1.17             63.5  61.6 0.97   70.0 1.10
//   screenshot     26.0  27.7 1.06    6.3 0.24             32.2  34.3 1.06   11.9 0.37
//   palette-4bit    8.2  11.4 1.39   12.8 1.55             17.1  21.0 1.22   20.9 1.22
//   geometric mean: default malloc 1.11x libpng (lowest 0.99, grey-alpha),
//   0.82x Wuffs; fresh memory 1.05x libpng (lowest 0.91, photo-adam7), 0.84x
//   Wuffs. Goals met in both modes.
//   save: zova ms, libpng ms (simplified API), ratio; KB zova / libpng
//                  default malloc          fresh memory
//   photo         339.9  429.7 1.26      343.5  430.5 1.25      3529 / 3514
//   photo-4000   1731.5 2017.1 1.16     1735.8 2028.5 1.17     10423 / 10271
//   photo-alpha  1030.4 1189.6 1.15     1065.5 1206.3 1.13      6099 / 5961
//   photo-adam7   338.5  430.4 1.27      343.7  433.8 1.26      3529 / 3514
//   photo-16bit   339.4  428.1 1.26      345.9  434.3 1.26      3529 / 3514
//   palette       280.2  277.1 0.99      285.3  281.5 0.99       987 / 989
//   grey-alpha    852.3  860.7 1.01      859.1  859.8 1.00      4152 / 4377
//   screenshot     76.4   74.3 0.97       76.6   74.6 0.97        87 / 88
//   palette-4bit   94.3   92.1 0.98       94.9   92.1 0.97        38 / 38
//   geometric mean: default malloc 1.11x libpng (1.07x with the photo counted
//   once), 1.12x libpng-rows, 1.12x libpng+flush; fresh memory 1.10x libpng,
//   1.11x libpng-rows, 1.11x libpng+flush. Goal met in both modes. Every
//   picture's pixels equal the reference, and every saved file decodes to the
//   picture's pixels.
// Where the figures come from: the load decodes straight into the bitmap
// (an alpha bitmap's bits in place, premultiplied as each row comes out; an
// opaque picture through a strip of rows handed to SetDIBits), so that it
// touches no more fresh memory than libpng's own output block, except for an
// opaque interlaced picture (photo-adam7, fresh memory), which goes through a
// whole image; indexed pictures are looked up in their palette in one pass,
// where libpng expands them in three; the Adler-32 of the image data is not
// computed (IgnoreStreamChecksum). The save gains at deflate, at the same
// level: libpng picks zlib's "filtered" strategy for filtered rows, the
// library zlib's default strategy (DefaultStrategyAtDefaultLevel,
// src/png/png_encoder.h), 15-20% faster on photos for files 0.4-2.3% larger,
// 5% smaller on grey with alpha, alike on flat drawings. With libpng's own
// strategy the save measured 0.97-0.99x libpng here (files 0.1-0.3% smaller,
// from larger IDAT chunks): the rest of the save (pixels fetched a band at a
// time, rows handed over in file order, the file flushed and renamed) costs
// 1-3%, and deflate is 88% of libpng's own write. The flush to the disk costs
// little on this machine (libpng+flush is within 1% of libpng).
#include <png.h>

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

#if defined(__linux__)
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
extern char** environ;
#endif

#include "bench_text.h"
#include "png/png_bench_files.h"
#if defined(ZOVA_BENCH_WITH_WUFFS)
#include "png/wuffs_png.h"
#endif
#include "zova.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kDefaultRuns = 7;
constexpr const char* kChildMark = "ZOVA_PNG_PICTURE_BENCH_MODE";
constexpr const char* kFreshTunables = "glibc.malloc.mmap_threshold=131072";

// ---------------------------------------------------------------------------
// The peers.

struct FreeDeleter {
    void operator()(uint8_t* block) const { std::free(block); }
};
using Block = std::unique_ptr<uint8_t[], FreeDeleter>;

Block TakeBlock(size_t bytes) { return Block(static_cast<uint8_t*>(std::malloc(bytes))); }

// libpng's simplified API: the file to BGRA in a block of its own.
bool LoadLibpng(const std::string& path) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
    image.format = PNG_FORMAT_BGRA;
    Block pixels = TakeBlock(PNG_IMAGE_SIZE(image));
    const bool ok = pixels && png_image_finish_read(&image, nullptr, pixels.get(), 0, nullptr) != 0;
    png_image_free(&image);
    return ok;
}

#if defined(ZOVA_BENCH_WITH_WUFFS)
// Wuffs: the file read whole into a fresh block, decoded into another.
bool LoadWuffs(const std::string& path, std::vector<uint8_t>& workbuf) {
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return false;
    std::fseek(file, 0, SEEK_END);
    const long size = std::ftell(file);
    std::fseek(file, 0, SEEK_SET);
    Block bytes = size > 0 ? TakeBlock(static_cast<size_t>(size)) : nullptr;
    const bool read = bytes && std::fread(bytes.get(), 1, static_cast<size_t>(size), file) == static_cast<size_t>(size);
    std::fclose(file);
    if (!read) return false;
    Block pixels;
    return zova::bench::DecodeWuffsPng(
        std::span<const uint8_t>(bytes.get(), static_cast<size_t>(size)),
        [&](uint32_t width, uint32_t height) {
            pixels = TakeBlock(static_cast<size_t>(width) * height * 4);
            return pixels.get();
        },
        workbuf);
}
#endif

[[noreturn]] void ClassicError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void ClassicWarning(png_structp, png_const_charp) {}

// libpng's classic API decoding as the library's layer does (no gamma,
// 16-bit samples rounded to 8, grey widened, BGRA, alpha 255 where there is
// none): the reference of the pixel checks. Empty when libpng refuses it.
struct Reference {
    uint32_t width = 0;
    uint32_t height = 0;
    bool hasAlpha = false;
    std::vector<uint8_t> pixels;
};

bool DecodeReference(const std::string& path, Reference& out) {
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return false;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, ClassicError, ClassicWarning);
    png_infop info = png_create_info_struct(png);
    std::vector<png_bytep> rows;
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        std::fclose(file);
        return false;
    }
    png_init_io(png, file);
    png_read_info(png, info);
    out.width = png_get_image_width(png, info);
    out.height = png_get_image_height(png, info);
    out.hasAlpha = (png_get_color_type(png, info) & PNG_COLOR_MASK_ALPHA) != 0 ||
                   png_get_valid(png, info, PNG_INFO_tRNS) != 0;
    png_set_expand(png);
    png_set_scale_16(png);
    png_set_gray_to_rgb(png);
    png_set_bgr(png);
    png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    out.pixels.assign(static_cast<size_t>(out.width) * out.height * 4, 0);
    rows.resize(out.height);
    for (uint32_t y = 0; y < out.height; ++y) rows[y] = out.pixels.data() + static_cast<size_t>(y) * out.width * 4;
    png_read_image(png, rows.data());
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(file);
    return true;
}

// The simplified API's write of BGRA rows (BGR for an opaque picture) to
// `path`, optionally flushed to the disk under another name and renamed.
struct SavePixels {
    uint32_t width = 0;
    uint32_t height = 0;
    bool alpha = false;
    std::vector<uint8_t> bgra;  // straight, width x 4 bytes a row
    std::vector<uint8_t> bgr;   // the same without the fourth bytes (opaque pictures)
};

png_image WriteImage(const SavePixels& pixels) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = pixels.width;
    image.height = pixels.height;
    image.format = pixels.alpha ? PNG_FORMAT_BGRA : PNG_FORMAT_BGR;
    return image;
}

bool SaveLibpng(const SavePixels& pixels, const std::string& path) {
    png_image image = WriteImage(pixels);
    const void* rows = pixels.alpha ? pixels.bgra.data() : pixels.bgr.data();
    const bool ok = png_image_write_to_file(&image, path.c_str(), 0, rows, 0, nullptr) != 0;
    png_image_free(&image);
    return ok;
}

bool SaveLibpngFlushed(const SavePixels& pixels, const std::string& path) {
#if defined(__linux__)
    const std::string temporary = path + ".part";
    FILE* file = std::fopen(temporary.c_str(), "wb");
    if (!file) return false;
    png_image image = WriteImage(pixels);
    const void* rows = pixels.alpha ? pixels.bgra.data() : pixels.bgr.data();
    bool ok = png_image_write_to_stdio(&image, file, 0, rows, 0, nullptr) != 0;
    png_image_free(&image);
    ok = std::fflush(file) == 0 && ok;
    ok = fsync(fileno(file)) == 0 && ok;
    ok = std::fclose(file) == 0 && ok;
    return ok && std::rename(temporary.c_str(), path.c_str()) == 0;
#else
    return SaveLibpng(pixels, path);
#endif
}

// The classic API from 4-byte rows, as the library's encoder is handed them.
bool SaveLibpngRows(const SavePixels& pixels, const std::string& path) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, ClassicError, ClassicWarning);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(file);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, pixels.width, pixels.height, 8,
                 pixels.alpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    png_set_bgr(png);
    if (!pixels.alpha) png_set_filler(png, 0, PNG_FILLER_AFTER);
    for (uint32_t y = 0; y < pixels.height; ++y)
        png_write_row(png, pixels.bgra.data() + static_cast<size_t>(y) * pixels.width * 4);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return std::fclose(file) == 0;
}

// ---------------------------------------------------------------------------
// Checks.

std::basic_string<WCHAR> Wide(const std::string& path) { return zova::bench::AsciiName(path); }

uint8_t Premultiplied(uint8_t channel, uint8_t alpha) { return static_cast<uint8_t>((channel * alpha + 127) / 255); }

std::string Agreement(const std::vector<uint8_t>& want, const std::vector<uint8_t>& have) {
    if (want.size() != have.size()) return "size differs";
    size_t differing = 0;
    int worst = 0;
    for (size_t i = 0; i < want.size(); i += 4) {
        int d = 0;
        for (size_t c = 0; c < 4; ++c) d = std::max(d, std::abs(want[i + c] - have[i + c]));
        differing += d != 0;
        worst = std::max(worst, d);
    }
    if (differing == 0) return "same pixels";
    return std::to_string(differing) + " pixels differ by up to " + std::to_string(worst);
}

// The picture's pixels as ZOVA_CopyPixels gives them.
bool CopyPixels(HZOVA picture, uint32_t width, uint32_t height, DWORD flags, std::vector<uint8_t>& out) {
    out.assign(static_cast<size_t>(width) * height * 4, 0);
    return ZOVA_CopyPixels(picture, 0, out.data(), static_cast<int>(width * 4), static_cast<DWORD>(out.size()),
                           flags) == 1;
}

// ---------------------------------------------------------------------------
// Timing.

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// The operations in turn, run after run, so that a busy machine slows them
// alike; one untimed round first. Medians in milliseconds; false when any
// operation failed.
bool TimeInterleaved(int runs, const std::vector<std::function<bool()>>& operations, std::vector<double>& medians) {
    bool ok = true;
    std::vector<std::vector<double>> times(operations.size());
    for (int run = -1; run < runs; ++run)
        for (size_t i = 0; i < operations.size(); ++i) {
            const auto start = Clock::now();
            ok = operations[i]() && ok;
            const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
            if (run >= 0) times[i].push_back(ms);
        }
    medians.clear();
    for (auto& series : times) medians.push_back(Median(series));
    return ok;
}

struct RatioSet {
    std::vector<double> logs;
    double lowest = 0;
    std::string lowestFile;

    void Add(double ratio, const std::string& file) {
        if (logs.empty() || ratio < lowest) lowest = ratio, lowestFile = file;
        logs.push_back(std::log(ratio));
    }
    double GeometricMean() const {
        double sum = 0;
        for (double v : logs) sum += v;
        return logs.empty() ? 0.0 : std::exp(sum / static_cast<double>(logs.size()));
    }
};

uintmax_t FileBytes(const std::string& path) {
    std::error_code error;
    const uintmax_t bytes = std::filesystem::file_size(path, error);
    return error ? 0 : bytes;
}

// One file's figures in the process's memory mode.
struct FileFigures {
    std::string name;
    std::vector<double> load, save;
    uintmax_t sizes[3] = {};
    std::string loadCheck, saveCheck;
};

void PrintLoads(const std::string& mode, const std::vector<FileFigures>& rows, bool withWuffs) {
    std::printf("load (%s): ZOVA_LoadPictureFile + ZOVA_FreePicture, freed inside the timing;\n", mode.c_str());
    std::printf("  libpng: simplified API from the file to BGRA, block freed inside the timing; ratio = peer ms / zova ms\n");
    std::printf("  %-13s %9s %9s %6s %9s %6s  %s\n", "file", "zova ms", "libpng ms", "ratio", "wuffs ms", "ratio",
                "pixels (against libpng's classic API)");
    RatioSet loadRatios, wuffsRatios;
    for (const FileFigures& row : rows) {
        const double ratio = row.load[1] / row.load[0];
        loadRatios.Add(ratio, row.name);
        std::printf("  %-13s %9.2f %9.2f %6.2f", row.name.c_str(), row.load[0], row.load[1], ratio);
        if (withWuffs) {
            wuffsRatios.Add(row.load[2] / row.load[0], row.name);
            std::printf(" %9.2f %6.2f", row.load[2], row.load[2] / row.load[0]);
        } else {
            std::printf(" %9s %6s", "-", "-");
        }
        std::printf("  %s\n", row.loadCheck.c_str());
    }
    const double loadMean = loadRatios.GeometricMean();
    std::printf("  geometric mean (%s): %.2fx libpng (lowest %.2f, %s)", mode.c_str(), loadMean, loadRatios.lowest,
                loadRatios.lowestFile.c_str());
    if (withWuffs) std::printf(", %.2fx Wuffs", wuffsRatios.GeometricMean());
    std::printf("\n  goal (geometric mean >= 1.00, no file below 0.80): %s\n",
                loadMean >= 1.0 && loadRatios.lowest >= 0.8 ? "met" : "NOT met");
}

void PrintSaves(const std::string& mode, const std::vector<FileFigures>& rows) {
    std::printf("save (%s): ZOVA_SavePngFile (pixels fetched, encoded, written, flushed, renamed) against libpng at its\n",
                mode.c_str());
    std::printf("  default compression: simplified API to the file (the reference), classic API from 4-byte rows,\n"
                "  simplified API flushed to the disk and renamed; ratio = peer ms / zova ms\n");
    std::printf("  %-13s %9s %9s %6s %9s %6s %9s %6s  %s\n", "file", "zova ms", "libpng ms", "ratio", "rows ms",
                "ratio", "flush ms", "ratio", "KB zova / libpng / rows; round trip");
    RatioSet saveRatios, rowsRatios, flushedRatios;
    for (const FileFigures& row : rows) {
        const double ratio = row.save[1] / row.save[0];
        saveRatios.Add(ratio, row.name);
        rowsRatios.Add(row.save[2] / row.save[0], row.name);
        flushedRatios.Add(row.save[3] / row.save[0], row.name);
        std::printf("  %-13s %9.2f %9.2f %6.2f %9.2f %6.2f %9.2f %6.2f  %ju / %ju / %ju; %s\n", row.name.c_str(),
                    row.save[0], row.save[1], ratio, row.save[2], row.save[2] / row.save[0], row.save[3],
                    row.save[3] / row.save[0], row.sizes[0] / 1024, row.sizes[1] / 1024, row.sizes[2] / 1024,
                    row.saveCheck.c_str());
    }
    const double saveMean = saveRatios.GeometricMean();
    std::printf("  geometric mean (%s): %.2fx libpng (lowest %.2f, %s), %.2fx libpng-rows, %.2fx libpng+flush\n",
                mode.c_str(), saveMean, saveRatios.lowest, saveRatios.lowestFile.c_str(), rowsRatios.GeometricMean(),
                flushedRatios.GeometricMean());
    std::printf("  goal (geometric mean >= 1.00): %s\n\n", saveMean >= 1.0 ? "met" : "NOT met");
}

// Measures every file in the process's own memory mode.
int Measure(int runs, const std::string& parts, const std::vector<std::string>& paths,
            const std::filesystem::path& folder) {
    const bool timeLoads = parts != "save", timeSaves = parts != "load";
    const std::string mode = zova::bench::MemoryMode();
    std::printf("=== memory mode: %s; median of %d interleaved runs ===\n", mode.c_str(), runs);
    const std::string ourSave = (folder / "zova-save.png").string();
    const std::string peerSave = (folder / "libpng-save.png").string();
    const std::string peerRowsSave = (folder / "libpng-rows-save.png").string();
    const std::string peerFlushedSave = (folder / "libpng-flushed-save.png").string();
    std::vector<uint8_t> wuffsWorkbuf;
    std::vector<FileFigures> rows;
    int failures = 0;
    for (const std::string& path : paths) {
        FileFigures row;
        row.name = std::filesystem::path(path).stem().string();
        Reference reference;
        if (!DecodeReference(path, reference)) {
            std::printf("%s: libpng refuses it; skipped\n", row.name.c_str());
            continue;
        }
        const auto widePath = Wide(path);
        const HZOVA picture = ZOVA_LoadPictureFile(widePath.c_str());
        if (picture <= 0) {
            std::printf("%s: the library does not load it (error %lu)\n", row.name.c_str(),
                        static_cast<unsigned long>(GetLastError()));
            ++failures;
            continue;
        }
        // The load's pixels against the reference's, premultiplied when the
        // picture has alpha.
        const bool alpha = ZOVA_HasAlpha(picture) == 1;
        std::vector<uint8_t> want = reference.pixels, have;
        if (alpha)
            for (size_t i = 0; i < want.size(); i += 4)
                for (size_t c = 0; c < 3; ++c) want[i + c] = Premultiplied(want[i + c], want[i + 3]);
        row.loadCheck = CopyPixels(picture, reference.width, reference.height, alpha ? ZOVA_PIXELS_PREMULTIPLIED : 0, have)
                            ? Agreement(want, have)
                            : "pixels not copied";
        if (alpha != reference.hasAlpha) row.loadCheck += " (alpha differs)";

        std::vector<std::function<bool()>> loads;
        loads.push_back([&] {
            const HZOVA loaded = ZOVA_LoadPictureFile(widePath.c_str());
            return loaded > 0 && ZOVA_FreePicture(loaded) == 1;
        });
        loads.push_back([&] { return LoadLibpng(path); });
#if defined(ZOVA_BENCH_WITH_WUFFS)
        loads.push_back([&] { return LoadWuffs(path, wuffsWorkbuf); });
#endif
        if (!timeLoads) loads.clear();
        if (!loads.empty() && !TimeInterleaved(runs, loads, row.load)) {
            row.loadCheck += "; a load failed";
            ++failures;
        }

        // The save: the same straight pixels for every writer.
        SavePixels pixels;
        pixels.width = reference.width;
        pixels.height = reference.height;
        pixels.alpha = alpha;
        CopyPixels(picture, pixels.width, pixels.height, 0, pixels.bgra);
        if (!alpha) {
            pixels.bgr.resize(static_cast<size_t>(pixels.width) * pixels.height * 3);
            for (size_t i = 0, j = 0; i < pixels.bgra.size(); i += 4, j += 3)
                std::memcpy(pixels.bgr.data() + j, pixels.bgra.data() + i, 3);
        }
        const auto wideSave = Wide(ourSave);
        std::vector<std::function<bool()>> saves;
        saves.push_back([&] { return ZOVA_SavePngFile(picture, 0, wideSave.c_str()) == 1; });
        saves.push_back([&] { return SaveLibpng(pixels, peerSave); });
        saves.push_back([&] { return SaveLibpngRows(pixels, peerRowsSave); });
        saves.push_back([&] { return SaveLibpngFlushed(pixels, peerFlushedSave); });
        if (!timeSaves) saves.clear();
        if (!saves.empty() && !TimeInterleaved(runs, saves, row.save)) {
            row.saveCheck = "a save failed";
            ++failures;
        }
        if (saves.empty()) {
            ZOVA_FreePicture(picture);
            rows.push_back(std::move(row));
            continue;
        }
        row.sizes[0] = FileBytes(ourSave);
        row.sizes[1] = FileBytes(peerSave);
        row.sizes[2] = FileBytes(peerRowsSave);
        Reference saved;
        if (row.saveCheck.empty())
            row.saveCheck = DecodeReference(ourSave, saved) ? Agreement(pixels.bgra, saved.pixels) : "saved file refused";
        ZOVA_FreePicture(picture);
        rows.push_back(std::move(row));
    }

    const bool withWuffs = !rows.empty() && rows.front().load.size() > 2;
    if (timeLoads) PrintLoads(mode, rows, withWuffs);
    if (timeSaves) PrintSaves(mode, rows);
    std::error_code error;
    for (const std::string& file : {ourSave, peerSave, peerRowsSave, peerFlushedSave})
        std::filesystem::remove(file, error);
    return failures == 0 ? 0 : 1;
}

#if defined(__linux__)
// This program again over the same files, with the environment's
// GLIBC_TUNABLES set to `tunables` (none when null).
int RunInMode(const char* tunables, const std::vector<std::string>& arguments) {
    std::vector<std::string> environment;
    for (char** entry = environ; *entry; ++entry) {
        const std::string text = *entry;
        if (text.rfind("GLIBC_TUNABLES=", 0) != 0 && text.rfind(std::string(kChildMark) + "=", 0) != 0)
            environment.push_back(text);
    }
    environment.push_back(std::string(kChildMark) + "=1");
    if (tunables) environment.push_back(std::string("GLIBC_TUNABLES=") + tunables);
    std::vector<char*> environmentPointers, argumentPointers;
    for (std::string& text : environment) environmentPointers.push_back(text.data());
    environmentPointers.push_back(nullptr);
    std::vector<std::string> argv = arguments;
    for (std::string& text : argv) argumentPointers.push_back(text.data());
    argumentPointers.push_back(nullptr);
    std::fflush(stdout);
    pid_t child = 0;
    if (posix_spawn(&child, "/proc/self/exe", nullptr, nullptr, argumentPointers.data(), environmentPointers.data()) !=
        0)
        return 1;
    int status = 0;
    if (waitpid(child, &status, 0) != child) return 1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}
#endif

}  // namespace

int main(int argc, char** argv) {
    int runs = kDefaultRuns;
    std::string parts = "both";
    std::vector<std::string> paths;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (i == 1 && !argument.empty() && std::all_of(argument.begin(), argument.end(), ::isdigit))
            runs = std::max(1, std::atoi(argument.c_str()));
        else if (paths.empty() && (argument == "load" || argument == "save" || argument == "both"))
            parts = argument;
        else
            paths.push_back(argument);
    }
    const auto folder = std::filesystem::temp_directory_path() /
                        ("zova-png-picture-bench-" + std::to_string(Clock::now().time_since_epoch().count()));
    std::filesystem::create_directories(folder);
    const bool child = std::getenv(kChildMark) != nullptr;
    if (paths.empty()) {
        for (const zova::bench::BenchFile& file : zova::bench::MakePngBenchFiles("png_picture_bench")) {
            const std::string path = (folder / (file.name + ".png")).string();
            FILE* out = std::fopen(path.c_str(), "wb");
            if (!out) continue;
            const bool written = std::fwrite(file.bytes.data(), 1, file.bytes.size(), out) == file.bytes.size();
            if (std::fclose(out) == 0 && written) paths.push_back(path);
        }
    }
    int result = 0;
    if (!child) {
        std::printf("PNG pictures whole: ZOVA_LoadPictureFile and ZOVA_SavePngFile against libpng %s%s\n",
                    PNG_LIBPNG_VER_STRING,
#if defined(ZOVA_BENCH_WITH_WUFFS)
                    " (and Wuffs 0.3 for the load)"
#else
                    " (Wuffs not measured: its source is not beside the project)"
#endif
        );
    }
#if defined(__linux__)
    if (!child && std::getenv("GLIBC_TUNABLES") == nullptr) {
        std::vector<std::string> arguments{argv[0], std::to_string(runs), parts};
        arguments.insert(arguments.end(), paths.begin(), paths.end());
        result = RunInMode(nullptr, arguments);
        result = RunInMode(kFreshTunables, arguments) || result;
    } else {
        result = Measure(runs, parts, paths, folder);
    }
#else
    result = Measure(runs, parts, paths, folder);
#endif
    std::error_code error;
    std::filesystem::remove_all(folder, error);
    return result;
}
