/*
 * Fills a folder with the picture files for the soak and returns a list of them, each marked whole
 * or damaged. Whole ones are copied from the source tree or built in memory by BuiltPictures;
 * damaged ones are mostly whole files cut short. A file that cannot be read or written is left out
 * without a message, so the caller has to check what the list contains.
 */
#include "soak_mix.h"


#include "bad_inputs.h"
#include "bmp_fixture.h"
#include "file_bytes.h"
#include "gif_writer.h"

namespace zova::soak {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;
using namespace zova::test;

// Fixture files of the project, by their place in the source tree.
const char* const kFixtureFiles[] = {
    "samples/bouncing-ball.gif",
    "samples/lakeside.jpg",
    "samples/marble.png",
    "tools/example/sample.bmp",
    "tests/data/resources/resource101.bmp",
    "tests/data/resources/zova_named.bmp",
    "tests/data/jpeg/colour_37x23.jpg",
    "tests/data/jpeg/progressive_37x23.jpg",
    "tests/data/jpeg/grey_19x11.jpg",
    "tests/data/jpeg/rgb_37x23.jpg",
    "tests/data/jpeg/cmyk_adobe_48x8.jpg",
};

// Fills the pixels with a repeatable pattern of palette indices, each below colours, which must
// not be 0. With 8 colours and seed 9 the first four are 0, 9 % 8 = 1, (1 + 18) % 8 = 3 and 1.
std::vector<uint8_t> Indices(int width, int height, int colours, int seed) {
    std::vector<uint8_t> out(static_cast<size_t>(width) * static_cast<size_t>(height));
    for (size_t i = 0; i < out.size(); ++i) out[i] = static_cast<uint8_t>((i / 2 + seed * (i % 3)) % colours);
    return out;
}

GifImage Image(int left, int top, int width, int height, int colours, int seed) {
    return ImageOf(left, top, width, height, Indices(width, height, colours, seed));
}

std::vector<std::pair<std::string, Bytes>> BuiltPictures() {
    const GifPalette& palette = kEightColours;
    std::vector<std::pair<std::string, Bytes>> out;
    {
        GifWriter w;
        w.Header(40, 30, palette, 3).LoopCount(0);
        // Each frame moves 3 right and 2 down. The last starts at (15, 10) and ends at (35, 25),
        // still inside the 40 x 30 screen.
        for (int frame = 0; frame < 6; ++frame)
            w.GraphicControl(frame % 4, frame % 2 == 0, 4 + frame, 6)
                .Image(Image(frame * 3, frame * 2, 20, 15, 8, frame));
        out.push_back({"animation_six_frames.gif", w.Trailer().bytes()});
    }
    {
        GifImage interlaced = Image(0, 0, 33, 17, 8, 9);
        interlaced.interlaced = true;
        // The header below is given no palette, so the colours come from this table.
        interlaced.localTable = palette;
        out.push_back(
            {"still_interlaced_local_table.gif", GifWriter().Header(33, 17).Image(interlaced).Trailer().bytes()});
    }
    // Beyond the animated decoder's screen limit: the other two routes.
    out.push_back({"still_wide_screen.gif",
                   GifWriter().Header(700, 20, palette).Image(Image(0, 0, 700, 20, 8, 4)).Trailer().bytes()});
    {
        RleBmpFixture rle;
        rle.width = 6;
        rle.height = 4;
        rle.palette = {{0, 0, 255, 0}, {0, 255, 0, 0}, {255, 0, 0, 0}};
        rle.stream = {6, 1, 0, 0, 3, 2, 0, 2, 3, 1, 0, 3, 0, 1, 2, 0, 0, 1};
        out.push_back({"run_length_8.bmp", MakeRleBmpFile(rle)});
    }
    {
        BmpFixture f;
        f.width = 9;
        f.height = 7;
        f.bitsPerPixel = 16;
        f.headerSize = 108;
        f.topDown = true;
        f.redMask = 0xF800;
        f.greenMask = 0x07E0;
        f.blueMask = 0x001F;
        // The largest value is 62 * 1021 = 63302, which fits in 16 bits, so the mask cuts nothing
        // and all 63 pixels differ.
        for (int i = 0; i < f.width * f.height; ++i) f.pixels.push_back(static_cast<uint32_t>(i * 1021) & 0xFFFF);
        out.push_back({"bit_fields_16_top_down.bmp", MakeBmpFile(f)});
    }
    return out;
}

}  // namespace

std::vector<SoakPicture> WriteSoakMix(const fs::path& sourceDir, const fs::path& folder) {
    std::vector<SoakPicture> mix;
    // The name is also the file name in one flat folder, so entries need different names.
    auto add = [&](const std::string& name, const Bytes& bytes, bool damaged = false) {
        const fs::path file = folder / name;
        if (WriteFileBytes(file, bytes)) mix.push_back({name, file, damaged});
    };
    for (const char* relative : kFixtureFiles) {
        const Bytes bytes = ReadFileBytes(sourceDir / relative);
        if (!bytes.empty()) add(fs::path(relative).filename().string(), bytes);
    }
    for (const auto& [name, bytes] : BuiltPictures()) add(name, bytes);
    // The cuts reach every failure path of the loaders at little cost each.
    std::vector<BadInput> damaged = GifBadInputs();
    const std::vector<BadInput> bmp = BmpBadInputs();
    damaged.insert(damaged.end(), bmp.begin(), bmp.end());
    const Bytes jpeg = ReadFileBytes(sourceDir / "tests/data/jpeg/colour_37x23.jpg");
    if (!jpeg.empty()) {
        const std::vector<BadInput> cuts = JpegBadInputs(jpeg, 37, 23, "baseline");
        damaged.insert(damaged.end(), cuts.begin(), cuts.end());
    }
    // Selection goes by name alone: an input without "_cut_" in its name is dropped silently.
    for (const BadInput& input : damaged)
        if (input.name.find("_cut_") != std::string::npos) add(input.name + input.extension, input.bytes, true);
    // A PNG file with alpha cut inside its header, its image data and before its end chunk.
    const Bytes marble = ReadFileBytes(sourceDir / "samples/marble.png");
    // If the file could not be read, its size is 0 and size() - 12 wraps round to a huge number;
    // the length check below then rejects all three cuts.
    for (size_t length : {size_t{20}, marble.size() / 2, marble.size() - 12})
        if (length < marble.size())
            add("png_cut_at_" + std::to_string(length) + ".png",
                Bytes(marble.begin(), marble.begin() + static_cast<long>(length)), true);
    // Bitmap files cut inside the file header, the information header, the colour table and the rows.
    const Bytes sample = ReadFileBytes(sourceDir / "tools/example/sample.bmp");
    // The file header takes 14 bytes and a 40-byte information header ends at 54, so 9, 30 and 60
    // fall in successive parts. An empty sample is skipped as above.
    for (size_t length : {size_t{9}, size_t{30}, size_t{60}, sample.size() - 1})
        if (length < sample.size())
            add("bmp_cut_at_" + std::to_string(length) + ".bmp",
                Bytes(sample.begin(), sample.begin() + static_cast<long>(length)), true);
    return mix;
}

}  // namespace zova::soak
