// Writes the seed corpora of the fuzz targets: the well-formed GIF and BMP
// fixtures the tests build in code, and every case of the damaged-input table
// (tests/support/bad_inputs.h), one file each.
//
//   zova_fuzz_seeds <output folder> [baseline.jpg ...]
//
// Writes <output>/gif, <output>/bmp, <output>/jpeg and <output>/png; each JPEG
// named on the command line is written with its damaged forms.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "bad_inputs.h"
#include "bmp_fixture.h"
#include "file_bytes.h"
#include "gif_writer.h"
#include "png_seeds.h"

namespace {

using Bytes = std::vector<uint8_t>;
namespace fs = std::filesystem;
using namespace zova::test;

// Repeatable palette indices, each below `colours`, so that a table of that many entries covers
// them. With colours 8 and seed 1 they start 0, 1, 2, 4, 5, 1. `colours` is the divisor and must
// not be 0.
std::vector<uint8_t> Indices(int width, int height, int colours, int seed) {
    std::vector<uint8_t> out(static_cast<size_t>(width) * static_cast<size_t>(height));
    for (size_t i = 0; i < out.size(); ++i) out[i] = static_cast<uint8_t>((i / 3 + seed * (i % 5)) % colours);
    return out;
}

GifImage Image(int left, int top, int width, int height, int colours, int seed) {
    return ImageOf(left, top, width, height, Indices(width, height, colours, seed));
}

// Well-formed GIFs that reach every part of the decoders.
std::vector<std::pair<std::string, Bytes>> GoodGifs() {
    std::vector<std::pair<std::string, Bytes>> out;
    out.push_back({"still_8x6", GifWriter().Header(8, 6, kEightColours).Image(Image(0, 0, 8, 6, 8, 1)).Trailer().bytes()});
    {
        GifWriter w;
        // Every rectangle stays inside the 16 x 12 screen; the third ends exactly at its corner,
        // 10 + 6 = 16 and 8 + 4 = 12. The first argument of the graphic controls takes 0, 2, 3 and
        // 1, once each.
        w.Header(16, 12, kEightColours, 4).LoopCount(0).Comment("seed");
        w.GraphicControl(0, true, 10, 4).Image(Image(0, 0, 16, 12, 8, 2));
        w.GraphicControl(2, true, 0, 6).Image(Image(4, 3, 8, 6, 8, 3));
        w.GraphicControl(3, false, 7).Image(Image(10, 8, 6, 4, 8, 4));
        GifImage local = Image(1, 1, 5, 5, 4, 5);
        // The indices of this image were made with 4 colours, so these four entries cover them
        // all.
        local.localTable = {{10, 20, 30}, {40, 50, 60}, {70, 80, 90}, {250, 250, 250}};
        w.GraphicControl(1, true, 3, 2).Image(local);
        w.PlainText("text").Trailer();
        out.push_back({"animated_disposal_transparency", w.bytes()});
    }
    {
        GifImage interlaced = Image(0, 0, 7, 11, 8, 6);
        // 11 rows put work in all four passes of GIF interlacing: rows 0 and 8, row 4, rows 2, 6
        // and 10, then the five odd rows.
        interlaced.interlaced = true;
        out.push_back({"interlaced_7x11", GifWriter().Header(7, 11, kEightColours).Image(interlaced).Trailer().bytes()});
    }
    {
        GifImage noise = Image(0, 0, 64, 64, 256, 7);
        // Scattered indices replace the regular pattern. Only bits 13 to 20 of the product survive
        // the cast, so the bytes are the same with a 32-bit or a 64-bit size_t: i = 1 gives 187, i
        // = 2 gives 119. Any byte value may occur, hence the table of 256 entries below.
        for (size_t i = 0; i < noise.pixels.size(); ++i)
            noise.pixels[i] = static_cast<uint8_t>((i * 2654435761u) >> 13);
        GifPalette full(256);
        for (int i = 0; i < 256; ++i)
            full[i] = {static_cast<uint8_t>(i), static_cast<uint8_t>(255 - i), static_cast<uint8_t>(i * 7)};
        out.push_back(
            {"noise_256_colours_full_table", GifWriter().Header(64, 64, full).Image(noise).Trailer().bytes()});
        // Sub-blocks of one byte under 9- to 12-bit codes, for both decoders (a
        // screen above 640 pixels leaves the image to the other routes).
        noise.blockSize = 1;
        out.push_back({"noise_one_byte_sub_blocks", GifWriter().Header(64, 64, full).Image(noise).Trailer().bytes()});
        out.push_back({"noise_one_byte_sub_blocks_wide_screen",
                       GifWriter().Header(641, 64, full).Image(noise).Trailer().bytes()});
        // One image object serves several seeds, and a setting stays in force until it is set
        // again; the one-byte blocks are undone here before the table setting changes.
        noise.blockSize = 255;
        noise.lzw.clearWhenFull = false;
        out.push_back({"noise_table_full_no_clear", GifWriter().Header(64, 64, full).Image(noise).Trailer().bytes()});
    }
    // A pair on either side of a 640-pixel screen width. The images are only 2 and 3 rows high,
    // which keeps the files small.
    out.push_back(
        {"screen_640x480", GifWriter().Header(640, 480, kEightColours).Image(Image(0, 0, 640, 2, 8, 8)).Trailer().bytes()});
    out.push_back(
        {"screen_641x480", GifWriter().Header(641, 480, kEightColours).Image(Image(0, 0, 641, 3, 8, 9)).Trailer().bytes()});
    out.push_back(
        {"gif87a", GifWriter().Header(5, 5, kEightColours, 0, "GIF87a").Image(Image(0, 0, 5, 5, 8, 10)).Trailer().bytes()});
    return out;
}

std::vector<std::pair<std::string, Bytes>> GoodBmps() {
    std::vector<std::pair<std::string, Bytes>> out;
    const std::vector<RGBQUAD> palette = {{0, 0, 255, 0}, {0, 255, 0, 0}, {255, 0, 0, 0}, {255, 255, 255, 0}};
    for (int bits : {1, 4, 8, 16, 24, 32}) {
        for (int header : {12, 40, 108}) {
            // The 12-byte core header knows only 1, 4, 8 and 24 bits, so 16 of the 18 combinations
            // remain.
            if (header == 12 && (bits == 16 || bits == 32)) continue;
            BmpFixture f;
            f.width = 7;
            f.height = 5;
            f.bitsPerPixel = bits;
            f.headerSize = header;
            f.topDown = header != 12 && bits == 32;
            if (bits <= 8) f.palette = std::vector<RGBQUAD>(palette.begin(), palette.begin() + (bits == 1 ? 2 : 4));
            // Palette indices wrap at the palette's own length, 2 or 4, so none points past it.
            // Above 8 bits, i % 7 is the column of a picture 7 wide, so every row is the same ramp
            // from 0 to 0x0060C120.
            for (int i = 0; i < f.width * f.height; ++i)
                f.pixels.push_back(bits <= 8 ? static_cast<uint32_t>(i % (bits == 1 ? 2 : 4)) : 0x00102030u * (i % 7));
            // Masks of 5, 6 and 5 bits; the 16-bit file with the 40-byte header keeps the
            // fixture's defaults.
            if (bits == 16 && header == 108) {
                f.redMask = 0xF800;
                f.greenMask = 0x07E0;
                f.blueMask = 0x001F;
            }
            out.push_back({"bmp_" + std::to_string(bits) + "bit_header" + std::to_string(header), MakeBmpFile(f)});
        }
    }
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <output folder> [baseline.jpg ...]\n", argv[0]);
        return 2;
    }
    const fs::path root = argv[1];
    for (const char* kind : {"gif", "bmp", "jpeg", "png"}) fs::create_directories(root / kind);
    size_t written = 0;
    bool ok = true;
    // The write stands before `&& ok`, so it is still tried after an earlier failure: one failed
    // write makes the exit code 1 but does not stop the rest. `written` counts attempts.
    auto put = [&](const char* kind, const std::string& name, const std::string& extension, const Bytes& bytes) {
        ok = WriteFileBytes(root / kind / (name + extension), bytes) && ok;
        ++written;
    };
    for (const auto& [name, bytes] : GoodGifs()) put("gif", name, ".gif", bytes);
    for (const BadInput& c : GifBadInputs()) put("gif", c.name, c.extension, c.bytes);
    for (const auto& [name, bytes] : GoodBmps()) put("bmp", name, ".bmp", bytes);
    for (const BadInput& c : BmpBadInputs()) put("bmp", c.name, c.extension, c.bytes);
    for (const auto& [name, bytes] : zova::fuzz::PngSeeds()) put("png", name, ".png", bytes);
    for (int i = 2; i < argc; ++i) {
        const fs::path baseline = argv[i];
        const Bytes bytes = ReadFileBytes(baseline);
        // An input this short is skipped without changing the exit code.
        if (bytes.size() < 4) continue;
        for (const BadInput& c : JpegBadInputs(bytes, 0, 0, baseline.stem().string()))
            put("jpeg", c.name, c.extension, c.bytes);
    }
    std::printf("zova_fuzz_seeds: %zu files under %s\n", written, root.string().c_str());
    return ok ? 0 : 1;
}
