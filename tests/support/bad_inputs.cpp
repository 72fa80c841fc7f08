/*
 * Builds the damaged and extreme GIF, BMP and JPEG files in memory, each with a name, an
 * extension, an expected result and the reason for it. GIF and BMP cases are written from scratch
 * by the fixture writers, some then patched at fixed offsets. JPEG cases are derived from a real
 * file passed in: ParseJpeg finds its segments and first scan, and the cuts and byte changes are
 * placed by those offsets. The names become GoogleTest parameter names, so they must stay unique
 * across all three formats and use only letters, digits and underscores.
 */
#include "bad_inputs.h"

#include <algorithm>

#include "bmp_fixture.h"
#include "gif_writer.h"
#include "little_endian_writes.h"

namespace zova::test {
namespace {

using Bytes = std::vector<uint8_t>;

// A length past the end gives the whole input, and 0 gives an empty file.
Bytes Cut(const Bytes& bytes, size_t length) {
    return Bytes(bytes.begin(), bytes.begin() + std::min(length, bytes.size()));
}

// ---------------------------------------------------------------- GIF

const GifPalette kFourColours = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}};

// The indices of a width x height image, cycling through `colours` entries.
std::vector<uint8_t> Pattern(int width, int height, int colours) {
    std::vector<uint8_t> indices(static_cast<size_t>(width) * static_cast<size_t>(height));
    // The remainder keeps each index inside a table of `colours` entries, so `colours` must not be
    // 0. The i / 5 term shifts the cycle every five pixels: with 4 colours the indices start 0, 3,
    // 2, 1, 0, then 0, 3 again.
    for (size_t i = 0; i < indices.size(); ++i) indices[i] = static_cast<uint8_t>((i * 7 + i / 5) % colours);
    return indices;
}

// The default of 4 matches kFourColours; an image with a smaller table has to pass its own count,
// or its indices would point past that table.
GifImage PlainImage(int left, int top, int width, int height, int colours = 4) {
    return ImageOf(left, top, width, height, Pattern(width, height, colours));
}

// The reference animation that the cuts are taken from, with the offset of
// every structure in it:
//   header (13) | global table, 4 entries (12) | graphic control (8) |
//   image 1, 12x10 over the whole screen | comment | graphic control |
//   image 2, 6x5 at (3, 2) with a 2-entry local table | trailer
struct ReferenceGif {
    Bytes bytes;
    size_t afterGlobalTable = 0;
    size_t afterControl1 = 0;
    size_t image1 = 0;      // its separator
    size_t image1Data = 0;  // first data sub-block
    size_t afterImage1 = 0;
    size_t afterComment = 0;
    size_t afterControl2 = 0;
    size_t image2 = 0;
    size_t image2Data = 0;
    size_t afterImage2 = 0;
};

constexpr int kScreenWidth = 12;
constexpr int kScreenHeight = 10;

// Each offset is the writer's length at that moment, so every reading must stay directly after the
// call whose end it records. A block added or moved here changes which structure the cuts in
// AddGifCuts fall into.
ReferenceGif MakeReferenceGif() {
    ReferenceGif gif;
    GifWriter writer;
    writer.Header(kScreenWidth, kScreenHeight, kFourColours, 0);
    gif.afterGlobalTable = writer.bytes().size();
    writer.GraphicControl(0, true, 5, 3);
    gif.afterControl1 = writer.bytes().size();
    gif.image1 = writer.bytes().size();
    writer.Image(PlainImage(0, 0, kScreenWidth, kScreenHeight));
    gif.image1Data = gif.image1 + 10 + 1;  // separator, descriptor, code size
    gif.afterImage1 = writer.bytes().size();
    writer.Comment("a comment between the images");
    gif.afterComment = writer.bytes().size();
    writer.GraphicControl(2, false, 7);
    gif.afterControl2 = writer.bytes().size();
    gif.image2 = writer.bytes().size();
    // Only indices 0 and 1 are used, to suit the two-entry local table set next.
    GifImage second = PlainImage(3, 2, 6, 5, 2);
    second.localTable = {{0, 0, 0}, {255, 255, 0}};
    writer.Image(second);
    gif.image2Data = gif.image2 + 10 + 6 + 1;  // separator, descriptor, local table, code size
    gif.afterImage2 = writer.bytes().size();
    writer.Trailer();
    gif.bytes = writer.bytes();
    return gif;
}

// The short lengths are plain numbers because the header takes 13 bytes and the table the next 12,
// so 18 is five bytes into the table. The first image then starts at 25 + 8 = 33: a cut at 43 ends
// after its descriptor and is refused, while a cut at 44 keeps the code size as well and must
// load. The second image has the same turning point, which there moves the result from a still
// picture to two frames.
void AddGifCuts(std::vector<BadInput>& out) {
    const ReferenceGif g = MakeReferenceGif();
    // A lone image is reported as a still picture with 0 frames, never as an animation of one.
    const Expected oneImage = Loaded(kScreenWidth, kScreenHeight, 0);
    const Expected twoImages = Loaded(kScreenWidth, kScreenHeight, 2);
    const std::string noImage = "no decoder finds a whole image descriptor and code size";
    const std::string first = "the first image decodes as far as its data goes; one image is a still picture";
    const std::string second = "both images decode, the second as far as its data goes";
    const struct {
        const char* name;
        size_t length;
        Expected expected;
        std::string reason;
    } cuts[] = {
        {"gif_cut_empty_file", 0, Refused(), "nothing to read"},
        {"gif_cut_inside_signature", 3, Refused(), "fewer than 6 header bytes"},
        {"gif_cut_after_signature", 6, Refused(), "no logical screen descriptor"},
        {"gif_cut_inside_screen_descriptor", 10, Refused(), "fewer than 13 header bytes"},
        {"gif_cut_before_global_table", 13, Refused(), "the announced global colour table is missing"},
        {"gif_cut_inside_global_table", 18, Refused(), "the global colour table is incomplete"},
        {"gif_cut_after_global_table", g.afterGlobalTable, Refused(), noImage},
        {"gif_cut_inside_graphic_control", g.afterGlobalTable + 4, Refused(), noImage},
        {"gif_cut_after_graphic_control", g.afterControl1, Refused(), noImage},
        {"gif_cut_inside_image_descriptor", g.image1 + 5, Refused(), noImage},
        {"gif_cut_before_code_size", g.image1 + 10, Refused(), noImage},
        {"gif_cut_after_code_size", g.image1Data, oneImage, "an image without data is still an image"},
        {"gif_cut_inside_first_image_data", g.image1Data + 6, oneImage, first},
        {"gif_cut_after_first_image", g.afterImage1, oneImage, first},
        {"gif_cut_inside_comment", g.afterImage1 + 5, oneImage, first},
        {"gif_cut_inside_second_graphic_control", g.afterComment + 3, oneImage, first},
        {"gif_cut_inside_second_image_descriptor", g.image2 + 4, oneImage, first},
        {"gif_cut_inside_second_local_table", g.image2 + 13, oneImage, first},
        {"gif_cut_after_second_code_size", g.image2Data, twoImages, second},
        {"gif_cut_inside_second_image_data", g.image2Data + 3, twoImages, second},
        {"gif_cut_before_trailer", g.afterImage2, twoImages, "the trailer is not needed"},
        {"gif_reference_whole", g.bytes.size(), twoImages, "the uncut reference"},
    };
    // Cut copies from the one reference, so the cases differ only in where the file ends.
    for (const auto& cut : cuts) out.push_back({cut.name, ".gif", Cut(g.bytes, cut.length), cut.expected, cut.reason});
}

// A 4x4 screen with one 4x4 image: every decoder that reads it gives 4x4.
constexpr int kSmall = 4;

Bytes SmallGif(const GifImage& image, const GifPalette& globalTable = kFourColours, int backgroundIndex = 0) {
    return GifWriter().Header(kSmall, kSmall, globalTable, backgroundIndex).Image(image).Trailer().bytes();
}

// Each code is a value with its own bit width, so a caller can write sequences that an encoder
// would not produce. The caller must widen the codes where a decoder would: the self-reference
// case below changes from 3 to 4 bits partway through.
GifImage SmallImageWithCodes(int minimumCodeSize, const std::vector<GifCode>& codes) {
    GifImage image = PlainImage(0, 0, kSmall, kSmall);
    image.minimumCodeSize = minimumCodeSize;
    image.rawData = SubBlocks(PackCodes(codes));
    return image;
}

void AddGifSizes(std::vector<BadInput>& out) {
    {
        // Both the screen and the image have no pixels, so the index list is empty too.
        GifImage empty = PlainImage(0, 0, 0, 0);
        out.push_back({"gif_zero_screen_and_zero_image", ".gif",
                       GifWriter().Header(0, 0, kFourColours).Image(empty).Trailer().bytes(), LoadedOrRefused(),
                       "whether a bitmap of no pixels exists is the platform's call"});
    }
    {
        GifImage empty = PlainImage(2, 2, 0, 5);
        Bytes bytes = GifWriter()
                          .Header(kScreenWidth, kScreenHeight, kFourColours)
                          .Image(PlainImage(0, 0, kScreenWidth, kScreenHeight))
                          .Image(empty)
                          .Trailer()
                          .bytes();
        // The -1 leaves the frame count open, because the empty second image may or may not become
        // a frame.
        out.push_back({"gif_zero_width_second_image", ".gif", bytes, Loaded(kScreenWidth, kScreenHeight, -1),
                       "the first image stands; a bitmap of no pixels is the platform's call"});
    }
    {
        // The descriptor says 65535 x 65535 and the data holds a few codes.
        GifImage huge = PlainImage(0, 0, 1, 1);
        // Only the size fields change after the image is made, so the test itself holds a single
        // index and not the 4,294,836,225 the descriptor announces.
        huge.width = 65535;
        huge.height = 65535;
        out.push_back({"gif_huge_image_in_small_screen", ".gif",
                       GifWriter().Header(kScreenWidth, kScreenHeight, kFourColours).Image(huge).Trailer().bytes(),
                       LoadedOrRefused(),
                       "our decoders refuse a raster beyond any bitmap; the system loader may show the screen"});
    }
    {
        // Unlike the case above, this one carries all its 65535 indices, of which 12 lie on the
        // screen.
        GifImage strip = PlainImage(0, 0, 65535, 1);
        out.push_back({"gif_wide_strip_clipped_to_screen", ".gif",
                       GifWriter().Header(kScreenWidth, kScreenHeight, kFourColours).Image(strip).Trailer().bytes(),
                       Loaded(kScreenWidth, kScreenHeight), "the strip is decoded and clipped at the screen's edge"});
    }
    {
        // Refused by the animated decoder; the first image is 2 x 2.
        out.push_back({"gif_huge_screen_tiny_image", ".gif",
                       GifWriter().Header(65535, 65535, kFourColours).Image(PlainImage(0, 0, 2, 2)).Trailer().bytes(),
                       Loaded(2, 2), "the single-image reader gives the first image at its own size"});
    }
    {
        // 300 one-pixel images: the frame list grows past 64, 128 and 256.
        GifWriter writer;
        writer.Header(kSmall, kSmall, kFourColours);
        // The column cycles through 0 to 3 and the row is 0, 1 or 2, so each image lies inside the
        // 4x4 screen; image 299 is at (3, 2).
        for (int i = 0; i < 300; ++i) writer.GraphicControl(0, false, 1).Image(PlainImage(i % kSmall, i / 100, 1, 1));
        out.push_back({"gif_three_hundred_images", ".gif", writer.Trailer().bytes(), Loaded(kSmall, kSmall, 300),
                       "every image is a frame"});
    }
}

void AddGifCodeSizes(std::vector<BadInput>& out) {
    for (int size : {0, 1}) {
        // The indices must fit the code size: 0 bits can express index 0 only, and 1 bit can
        // express 0 and 1.
        GifImage image = PlainImage(0, 0, kSmall, kSmall, size == 0 ? 1 : 2);
        image.minimumCodeSize = size;
        out.push_back({"gif_code_size_" + std::to_string(size), ".gif", SmallGif(image), Loaded(kSmall, kSmall),
                       "below the usual 2 the codes still decode"});
    }
    for (int size : {12, 15}) {
        // For size 12 the clear code is 4096 and the end code 4097, which need 13 bits, and the
        // first free code would be 4098.
        GifImage image = SmallImageWithCodes(size, {{1u << size, 13}, {0, 13}, {(1u << size) + 1, 13}});
        out.push_back({"gif_code_size_" + std::to_string(size), ".gif", SmallGif(image), LoadedOrRefused(),
                       "our decoders refuse a first free code beyond the 4096-entry table; the system loader decides "
                       "for itself"});
    }
    {
        // The same oversized code size, this time after a good image, so the file must still load.
        GifImage bad = SmallImageWithCodes(12, {{4096, 13}, {0, 13}});
        Bytes bytes = GifWriter()
                          .Header(kSmall, kSmall, kFourColours)
                          .Image(PlainImage(0, 0, kSmall, kSmall))
                          .Image(bad)
                          .Trailer()
                          .bytes();
        out.push_back({"gif_code_size_12_in_second_image", ".gif", bytes, Loaded(kSmall, kSmall),
                       "the refused second image ends the animation after the first"});
    }
}

void AddGifColours(std::vector<BadInput>& out) {
    {
        // Indices 0 to 255 over a table of 2 entries.
        GifImage image = PlainImage(0, 0, kSmall, kSmall);
        // The largest index below, 255, needs eight bits.
        image.minimumCodeSize = 8;
        // Sixteen pixels step down by 17, from 255 at i = 0 to 0 at i = 15, so only the last one
        // lies inside a two-entry table.
        for (size_t i = 0; i < image.pixels.size(); ++i) image.pixels[i] = static_cast<uint8_t>(255 - 17 * i);
        out.push_back({"gif_indices_beyond_global_table", ".gif", SmallGif(image, {{1, 2, 3}, {4, 5, 6}}),
                       Loaded(kSmall, kSmall), "colours the table lacks are still pixels"});
        // The copy keeps the same pixels. The global table behind it has four entries, so most of
        // the indices lie beyond that one as well.
        GifImage local = image;
        local.localTable = {{9, 9, 9}, {8, 8, 8}};
        local.minimumCodeSize = 8;
        out.push_back({"gif_indices_beyond_local_table", ".gif", SmallGif(local), Loaded(kSmall, kSmall),
                       "colours the table lacks are still pixels"});
        // The empty palette leaves the file with neither a global nor a local table.
        out.push_back({"gif_no_colour_table_at_all", ".gif", SmallGif(image, {}), Loaded(kSmall, kSmall),
                       "pixels without any colour table"});
    }
    {
        // The table has entries 0 to 3, while the background index is 200 and the transparent
        // index 250.
        Bytes bytes = GifWriter()
                          .Header(kSmall, kSmall, kFourColours, 200)
                          .GraphicControl(0, true, 0, 250)
                          .Image(PlainImage(0, 0, kSmall, kSmall))
                          .Trailer()
                          .bytes();
        out.push_back({"gif_transparent_and_background_beyond_table", ".gif", bytes, Loaded(kSmall, kSmall),
                       "indices outside the table pick no entry"});
    }
    {
        GifImage image = PlainImage(0, 0, kSmall, kSmall);
        image.minimumCodeSize = 2;
        Bytes bytes =
            GifWriter().Header(kSmall, kSmall, {}).GraphicControl(0, true, 0, 1).Image(image).Trailer().bytes();
        out.push_back({"gif_transparent_without_any_table", ".gif", bytes, Loaded(kSmall, kSmall),
                       "no table to choose a mask colour from"});
    }
}

void AddGifPlacement(std::vector<BadInput>& out) {
    {
        // The second image starts at (600, 400) on a 12x10 screen. Expecting 2 frames makes the
        // case fail if a reader drops an image that shows nothing.
        Bytes bytes = GifWriter()
                          .Header(kScreenWidth, kScreenHeight, kFourColours)
                          .Image(PlainImage(0, 0, kScreenWidth, kScreenHeight))
                          .GraphicControl(1, true, 3, 0)
                          .Image(PlainImage(600, 400, 8, 8))
                          .Trailer()
                          .bytes();
        out.push_back({"gif_second_image_outside_screen", ".gif", bytes, Loaded(kScreenWidth, kScreenHeight, 2),
                       "an image off the screen is clipped away, its frame stays"});
    }
    {
        // Left plus width is 65539, which no longer fits in 16 bits; an edge computed in that
        // range would wrap round to 3 and seem to lie on the screen.
        out.push_back({"gif_image_at_far_corner", ".gif", SmallGif(PlainImage(65535, 65535, 4, 4)),
                       Loaded(kSmall, kSmall), "clipped away entirely"});
        // Placed at (2, 3), the 9x7 image shares just two pixels with the 4x4 screen: columns 2
        // and 3 of row 3.
        out.push_back({"gif_image_partly_outside_screen", ".gif", SmallGif(PlainImage(2, 3, 9, 7)),
                       Loaded(kSmall, kSmall), "clipped at the screen's edge"});
    }
}

void AddGifCodeStreams(std::vector<BadInput>& out) {
    const Expected small = Loaded(kSmall, kSmall);
    {
        // The same image is changed step by step, so the second case lacks both the end code and
        // the clear code.
        GifImage image = PlainImage(0, 0, kSmall, kSmall);
        image.lzw.endCode = false;
        out.push_back({"gif_lzw_without_end_code", ".gif", SmallGif(image), small, "the data's end ends the image"});
        image.lzw.clearAtStart = false;
        out.push_back({"gif_lzw_without_clear_or_end_code", ".gif", SmallGif(image), small,
                       "the first code acts as after a clear"});
    }
    {
        // 200 000 pixels of code stream for a 16-pixel image.
        GifImage image = PlainImage(0, 0, kSmall, kSmall);
        // Only the pixel list grows; the descriptor still says 4x4, so a decoder has to stop
        // storing after 16 pixels.
        image.pixels = Pattern(500, 400, 4);
        out.push_back({"gif_lzw_far_more_codes_than_pixels", ".gif", SmallGif(image), small,
                       "pixels past the last row are dropped"});
        image.lzw.endCode = false;
        // Without clears the code table fills up and stays full. The end code is gone as well, so
        // only the end of the data stops the decoder.
        image.lzw.clearWhenFull = false;
        out.push_back({"gif_lzw_full_table_never_cleared", ".gif", SmallGif(image), small,
                       "a full table takes no entries; the data's end ends the image"});
        // The two settings above stay in force, so the 12-bit codes of the full table are what
        // gets split over the blocks.
        image.blockSize = 1;
        out.push_back(
            {"gif_lzw_one_byte_sub_blocks", ".gif", SmallGif(image), small, "12-bit codes across one-byte sub-blocks"});
    }
    {
        // Minimum code size 2: clear 4, end 5, first free code 6.
        out.push_back({"gif_lzw_first_code_beyond_table", ".gif", SmallGif(SmallImageWithCodes(2, {{4, 3}, {7, 3}})),
                       small, "refused by the animated decoder, read by the single-image reader"});
        // 7 after the start makes entry 6 point at 7, then 0 makes entry 7 point
        // at 6: code 6 would walk 6, 7, 6, ... for ever.
        out.push_back({"gif_lzw_prefix_loop", ".gif",
                       SmallGif(SmallImageWithCodes(2, {{4, 3}, {7, 3}, {6, 3}, {0, 3}, {6, 3}, {6, 3}, {5, 3}})),
                       small, "a loop of prefixes ends decoding"});
        // 7 while the next entry is 6 leaves code 7 as the previous code, so
        // entry 7 gets prefix 7.
        out.push_back({"gif_lzw_self_reference", ".gif",
                       SmallGif(SmallImageWithCodes(2, {{4, 3}, {0, 3}, {7, 3}, {0, 3}, {7, 3}, {7, 4}, {5, 4}})),
                       small, "an entry that is its own prefix ends decoding"});
        // 400 codes of 3 bits make 150 bytes of data that never yield a pixel.
        out.push_back({"gif_lzw_clear_codes_only", ".gif",
                       SmallGif(SmallImageWithCodes(2, std::vector<GifCode>(400, GifCode{4, 3}))), small,
                       "clears without pixels"});
    }
    {
        // A sub-block announcing 200 bytes where 6 remain.
        GifImage image = PlainImage(0, 0, kSmall, kSmall);
        image.minimumCodeSize = 2;
        image.rawData = {200, 0x84, 0x10, 0x42, 0x08, 0x21, 0x04};
        // No trailer is written, because it would add another byte after the short sub-block.
        out.push_back({"gif_lzw_sub_block_past_end", ".gif",
                       GifWriter().Header(kSmall, kSmall, kFourColours).Image(image).bytes(), small,
                       "the sub-block that runs past the file is not read"});
    }
}

// These cases join hand-written blocks to a well-formed image. Where the damage sits decides the
// result: after a complete image the file still loads, and with no image at all it is refused.
// Damage in front of the image relies on a reader that gets past it.
void AddGifBlocks(std::vector<BadInput>& out) {
    // Written without a header, so these bytes can be placed anywhere after a screen descriptor,
    // and more than once.
    const Bytes image1 = GifWriter().Image(PlainImage(0, 0, kScreenWidth, kScreenHeight)).bytes();
    // Each call returns a new writer, so no case continues the bytes of another.
    auto screen = [] { return GifWriter().Header(kScreenWidth, kScreenHeight, kFourColours); };
    {
        // The extension is well formed, with one data byte and a terminator; only its label, 0x02,
        // is unknown.
        Bytes bytes = screen().Bytes(image1).Bytes({0x21, 0x02, 0x01, 0x00, 0x00}).Bytes(image1).Trailer().bytes();
        out.push_back({"gif_unknown_extension_between_images", ".gif", bytes, Loaded(kScreenWidth, kScreenHeight),
                       "the walk ends at the unknown label, after the first image"});
    }
    {
        // The comment's sub-block announces 255 bytes and the file ends after three.
        Bytes bytes = screen().Bytes(image1).Bytes({0x21, 0xFE, 0xFF, 'a', 'b', 'c'}).bytes();
        out.push_back({"gif_comment_runs_past_end", ".gif", bytes, Loaded(kScreenWidth, kScreenHeight),
                       "the walk ends at the comment, after the first image"});
    }
    {
        // The block announces 11 bytes and holds three, and no image comes before it.
        Bytes bytes = screen().Bytes({0x21, 0xFF, 0x0B, 'N', 'E', 'T'}).bytes();
        out.push_back({"gif_application_extension_runs_past_end", ".gif", bytes, Refused(), "no image before the end"});
    }
    {
        // A graphic control extension with a 2-byte block: a reader that takes
        // 6 bytes swallows the image separator.
        Bytes bytes = screen().Bytes({0x21, 0xF9, 0x02, 0x01, 0x05, 0x00}).Bytes(image1).Trailer().bytes();
        out.push_back({"gif_graphic_control_short_block", ".gif", bytes, Loaded(kScreenWidth, kScreenHeight),
                       "some reader finds the image, whole screen size"});
    }
    {
        // None of the four bytes is 0x21, 0x2C or 0x3B, the values that start an extension, an
        // image or the trailer.
        Bytes bytes = screen().Bytes({0x00, 0x00, 0x55, 0x00}).Bytes(image1).Trailer().bytes();
        out.push_back({"gif_stray_bytes_before_image", ".gif", bytes, Loaded(kScreenWidth, kScreenHeight),
                       "the single-image reader skips bytes it does not know"});
    }
    {
        Bytes bytes = screen().bytes();
        // Each comment is complete and five bytes long, so a reader must walk 25,000 bytes of
        // valid blocks before it finds that there is no image.
        for (int i = 0; i < 5000; ++i) bytes.insert(bytes.end(), {0x21, 0xFE, 0x01, 'x', 0x00});
        out.push_back({"gif_thousands_of_comments_no_image", ".gif", bytes, Refused(), "comments are no image"});
    }
}

// ---------------------------------------------------------------- BMP
//
// Truncations, bad header fields and run-length streams out of bounds are
// tested where the reader lives (tests/platform); here are the cases whose
// outcome only the whole load shows, and the reference they are cut from.

constexpr size_t kOffBits = 10;
constexpr size_t kBiWidth = 18;
constexpr size_t kBiHeight = 22;
constexpr size_t kBiCompression = 30;
// The 14-byte file header plus the 40-byte information header; bit-field masks are inserted here.
constexpr size_t kInfoEnd = 54;

// 4 x 3, 8 bits, 4 colours: file header (14) | info header (40) | colour
// table (16) | rows, 3 x 4 bytes.
BmpFixture ReferenceBmp() {
    // The rows are four bytes wide and so need no padding, and the pixel values stay within the
    // four palette entries.
    BmpFixture f;
    f.width = 4;
    f.height = 3;
    f.bitsPerPixel = 8;
    f.palette = {{0, 0, 255, 0}, {0, 255, 0, 0}, {255, 0, 0, 0}, {255, 255, 255, 0}};
    f.pixels = {0, 1, 2, 3, 3, 2, 1, 0, 1, 1, 2, 2};
    return f;
}

void AddBmpCases(std::vector<BadInput>& out) {
    out.push_back({"bmp_reference_whole", ".bmp", MakeBmpFile(ReferenceBmp()), Loaded(4, 3), "the reference"});
    {
        BmpFixture f;
        f.width = 5;
        f.height = 2;
        f.bitsPerPixel = 16;
        f.pixels.assign(10, 0xFFFF);
        Bytes bytes = MakeBmpFile(f);  // BI_RGB; made BI_BITFIELDS with three zero masks behind the header
        // All three steps belong together: the new compression value calls for masks, the
        // insertion supplies them, and the pixel offset moves from 54 to 66. With the old offset,
        // the zero masks would be read as the start of the rows.
        Store32(bytes, kBiCompression, BI_BITFIELDS);
        bytes.insert(bytes.begin() + kInfoEnd, 12, 0);
        Store32(bytes, kOffBits, kInfoEnd + 12);
        out.push_back({"bmp_bit_fields_all_zero_masks", ".bmp", bytes, LoadedOrRefused(),
                       "masks that select nothing: the reader's call"});
        // The fixture is reused with its pixels unchanged. Green's bits 4 to 11 all lie inside
        // red's mask, and so do blue's bits 0 and 15.
        f.redMask = 0xFFFF;
        f.greenMask = 0x0FF0;
        f.blueMask = 0x8001;
        out.push_back({"bmp_bit_fields_overlapping_masks", ".bmp", MakeBmpFile(f), LoadedOrRefused(),
                       "masks that overlap: the reader's call"});
        // Red is now the top bit alone and green the lowest bit alone, while blue covers all 32
        // bits and so overlaps both.
        f.bitsPerPixel = 32;
        f.redMask = 0x80000000u;
        f.greenMask = 0x00000001u;
        f.blueMask = 0xFFFFFFFFu;
        out.push_back({"bmp_bit_fields_extreme_masks", ".bmp", MakeBmpFile(f), LoadedOrRefused(),
                       "one-bit and full-width masks: the reader's call"});
    }
    {
        // A 1-bit bitmap as wide as the reader allows: its rows are far longer than the file.
        BmpFixture f;
        // Built as a 1x1 file and enlarged in the header afterwards, so the file stays tiny. A row
        // of 1 << 24 one-bit pixels takes 2,097,152 bytes, and four rows take 8 MiB.
        f.width = 1;
        f.height = 1;
        f.bitsPerPixel = 1;
        f.palette = {{0, 0, 0, 0}, {255, 255, 255, 0}};
        f.pixels = {1};
        Bytes bytes = MakeBmpFile(f);
        Store32(bytes, kBiWidth, 1u << 24);
        Store32(bytes, kBiHeight, 4);
        out.push_back({"bmp_long_rows_short_file", ".bmp", bytes, Refused(), "the rows are not in the file"});
    }
    {
        RleBmpFixture f;
        f.width = 4;
        f.height = 3;
        f.palette = {{0, 0, 255, 0}, {0, 255, 0, 0}};
        // A run of four 200s, end of line, four literal indices 255, 7, 9 and 3, end of line, a
        // run of four 9s, end of bitmap. That fills the 4x3 picture, and each index is beyond the
        // two-entry table.
        f.stream = {4, 200, 0, 0, 0, 4, 255, 7, 9, 3, 0, 0, 4, 9, 0, 1};
        out.push_back({"bmp_rle8_indices_beyond_table", ".bmp", MakeRleBmpFile(f), Loaded(4, 3),
                       "indices beyond the table are black"});
    }
}

// ---------------------------------------------------------------- JPEG

struct JpegSegment {
    size_t offset;  // of its 0xFF
    uint8_t marker;
    size_t length;  // the length field: the segment's bytes after the marker
};

// The segments before the first scan, where that scan's data begins and
// ends (at the next marker: the end marker, or the next segment of a
// progressive file), and where the end marker is.
struct JpegLayout {
    std::vector<JpegSegment> segments;
    size_t scanData = 0;
    size_t scanEnd = 0;
    size_t endMarker = 0;
};

// Walks the segments by their length fields as far as the first scan header, then searches the
// bytes for the markers that follow. If no scan header is found, scanData stays 0, so callers need
// a complete JPEG file for the scan offsets to mean anything.
JpegLayout ParseJpeg(const Bytes& bytes) {
    JpegLayout layout;
    size_t at = 2;  // after SOI
    // Four bytes are needed for the marker and its length field, so a short tail ends the walk and
    // is not read past.
    while (at + 4 <= bytes.size() && bytes[at] == 0xFF) {
        const uint8_t marker = bytes[at + 1];
        // The length is stored high byte first and counts its own two bytes but not the marker:
        // 0x00 0x43 is 67, and the next segment starts 69 bytes on.
        const size_t length = static_cast<size_t>(bytes[at + 2]) << 8 | bytes[at + 3];
        layout.segments.push_back({at, marker, length});
        at += 2 + length;
        // Entropy data follows the scan header without a length, so the walk cannot go on from
        // here.
        if (marker == 0xDA) {
            layout.scanData = at;
            break;
        }
    }
    // The fallback when the search below finds no end marker: the last two bytes are taken for it.
    layout.endMarker = bytes.size() >= 2 ? bytes.size() - 2 : 0;
    // Searching backwards finds the last end marker, even with extra bytes behind it, and does not
    // go back into the header, where an embedded thumbnail may have an end marker of its own.
    for (size_t i = bytes.size(); i >= 2 && i - 2 > layout.scanData; --i)
        if (bytes[i - 2] == 0xFF && bytes[i - 1] == 0xD9) {
            layout.endMarker = i - 2;
            break;
        }
    // Inside entropy data 0xFF is followed by 0x00 (a stuffed byte) or a restart marker.
    layout.scanEnd = layout.endMarker;
    // If the loop finds nothing, as in a file with a single scan, scanEnd stays equal to
    // endMarker; JpegBadInputs uses that to tell the two kinds of file apart.
    for (size_t i = layout.scanData; i + 1 < layout.endMarker; ++i)
        if (bytes[i] == 0xFF && bytes[i + 1] != 0x00 && (bytes[i + 1] < 0xD0 || bytes[i + 1] > 0xD7)) {
            layout.scanEnd = i;
            break;
        }
    return layout;
}

std::string MarkerName(uint8_t marker) {
    switch (marker) {
        case 0xC0:
            return "sof0";
        case 0xC1:
            return "sof1";
        case 0xC2:
            return "sof2";
        case 0xC4:
            return "dht";
        case 0xDA:
            return "sos";
        case 0xDB:
            return "dqt";
        case 0xDD:
            return "dri";
        case 0xFE:
            return "com";
        default:
            // For example, 0xE1 becomes "app1". Other markers get their decimal value, which is
            // still valid in a test name.
            if (marker >= 0xE0 && marker <= 0xEF) return "app" + std::to_string(marker - 0xE0);
            return "marker" + std::to_string(marker);
    }
}

// Returns the first match in file order, whatever the order of `markers`, or null. The pointer
// leads into layout.segments and is valid only while that layout lives unchanged. Segments after
// the first scan header are not in the list.
const JpegSegment* FindSegment(const JpegLayout& layout, std::initializer_list<uint8_t> markers) {
    for (const JpegSegment& s : layout.segments)
        for (uint8_t m : markers)
            if (s.marker == m) return &s;
    return nullptr;
}

}  // namespace

std::vector<BadInput> GifBadInputs() {
    std::vector<BadInput> out;
    AddGifCuts(out);
    AddGifSizes(out);
    AddGifCodeSizes(out);
    AddGifColours(out);
    AddGifPlacement(out);
    AddGifCodeStreams(out);
    AddGifBlocks(out);
    return out;
}

std::vector<BadInput> BmpBadInputs() {
    std::vector<BadInput> out;
    AddBmpCases(out);
    return out;
}

// Takes a complete JPEG file with its true size; `tag` keeps the names of different baselines
// apart. Cuts before the end of the first scan header must be refused, and cuts in the first
// scan's data must still load at full size. The baseline must not be empty, as some changes index
// its first bytes unchecked.
std::vector<BadInput> JpegBadInputs(const Bytes& baseline, int width, int height, const std::string& tag) {
    std::vector<BadInput> out;
    const JpegLayout layout = ParseJpeg(baseline);
    const std::string prefix = "jpeg_" + tag + "_";
    const Expected loaded = Loaded(width, height);
    const std::string noImage = "the header ends before the scan: no image";
    out.push_back({prefix + "cut_empty_file", ".jpg", {}, Refused(), "nothing to read"});
    out.push_back({prefix + "cut_inside_start_marker", ".jpg", Cut(baseline, 1), Refused(), noImage});
    out.push_back({prefix + "cut_after_start_marker", ".jpg", Cut(baseline, 2), Refused(), noImage});
    for (const JpegSegment& s : layout.segments) {
        // The offset keeps names unique when a marker occurs more than once, as table segments
        // often do.
        const std::string name = prefix + MarkerName(s.marker) + "_at_" + std::to_string(s.offset);
        // One byte past the offset leaves a lone 0xFF; three bytes leave the marker and half of
        // the length field.
        out.push_back({name + "_cut_inside_marker", ".jpg", Cut(baseline, s.offset + 1), Refused(), noImage});
        out.push_back({name + "_cut_inside_length", ".jpg", Cut(baseline, s.offset + 3), Refused(), noImage});
        out.push_back(
            {name + "_cut_inside_segment", ".jpg", Cut(baseline, s.offset + 2 + s.length / 2), Refused(), noImage});
        // A cut after the scan header ends exactly at scanData. That file already loads, so it is
        // added below with the opposite expectation.
        if (s.marker != 0xDA)
            out.push_back(
                {name + "_cut_after_segment", ".jpg", Cut(baseline, s.offset + 2 + s.length), Refused(), noImage});
    }
    // Covers the first scan only. For 1000 bytes the cuts below fall 250, 500 and 750 bytes into
    // it.
    const size_t scanBytes = layout.scanEnd - layout.scanData;
    const std::string partial = "the scan decodes as far as its data goes; the codec fills the rest";
    out.push_back({prefix + "cut_right_after_scan_header", ".jpg", Cut(baseline, layout.scanData), loaded, partial});
    for (int quarter = 1; quarter <= 3; ++quarter)
        out.push_back({prefix + "cut_inside_scan_" + std::to_string(quarter) + "_of_4", ".jpg",
                       Cut(baseline, layout.scanData + scanBytes * quarter / 4), loaded, partial});
    // True only if another marker follows the first scan before the end marker.
    if (layout.scanEnd < layout.endMarker) {
        // A progressive file: later scans refine the first.
        out.push_back({prefix + "cut_inside_second_scan_header", ".jpg", Cut(baseline, layout.scanEnd + 3),
                       LoadedOrRefused(), "the first scan is whole; a cut segment after it is the codec's call"});
        // Drops the last three bytes of scan data along with the end marker.
        out.push_back({prefix + "cut_inside_last_scan", ".jpg", Cut(baseline, layout.endMarker - 3), loaded,
                       "every scan but the last is whole"});
    }
    out.push_back({prefix + "cut_before_end_marker", ".jpg", Cut(baseline, layout.endMarker), loaded,
                   "the end marker is not needed"});
    out.push_back({prefix + "reference_whole", ".jpg", baseline, loaded, "the uncut reference"});

    // Adds a case made by one change to the baseline. `change` runs at once, so the lambdas passed
    // in may capture locals by reference.
    auto damaged = [&](const std::string& name, auto change, Expected expected, const std::string& reason) {
        // A new copy each time keeps the damage of one case out of the next.
        Bytes bytes = baseline;
        change(bytes);
        out.push_back({prefix + name, ".jpg", bytes, expected, reason});
    };
    damaged(
        "no_start_marker",
        [](Bytes& b) {
            b[0] = 0;
            b[1] = 0;
        },
        Refused(), "not a JPEG file");
    damaged(
        "scan_bytes_scrambled",
        [&](Bytes& b) {
            // Changes every seventh byte, starting with the scan's fourth. The XOR turns 0xA5 into
            // 0xFF, so the pass after this one is needed to stuff such bytes. That pass also
            // overwrites the code bytes of restart markers and, in a progressive file, of the
            // later segments, so what follows reads as more entropy data.
            for (size_t i = layout.scanData + 3; i + 1 < layout.endMarker; i += 7) b[i] ^= 0x5A;
            // Scrambling must not make markers: keep no 0xFF in the scan unstuffed.
            for (size_t i = layout.scanData; i + 1 < layout.endMarker; ++i)
                if (b[i] == 0xFF) b[i + 1] = 0x00;
        },
        loaded, "damaged entropy data decodes to wrong pixels, not to a failure");
    if (const JpegSegment* sof = FindSegment(layout, {0xC0, 0xC1, 0xC2})) {
        // Skips the two marker bytes and the two length bytes.
        const size_t at = sof->offset + 4;  // precision, height (2), width (2), components
        damaged(
            "frame_width_zero",
            [&](Bytes& b) {
                b[at + 3] = 0;
                b[at + 4] = 0;
            },
            Refused(), "no pixels in a row");
        damaged(
            "frame_height_zero",
            [&](Bytes& b) {
                b[at + 1] = 0;
                b[at + 2] = 0;
            },
            Refused(), "no rows (a later height marker is not read)");
        // 65535 x 65535 is 4,294,836,225 pixels: the count alone nearly fills 32 bits, and any
        // byte size computed from it at three or four bytes a pixel goes beyond them.
        damaged(
            "frame_size_65535_squared", [&](Bytes& b) { b[at + 1] = b[at + 2] = b[at + 3] = b[at + 4] = 0xFF; },
            Refused(), "a pixel buffer beyond any bitmap");
        damaged(
            "frame_precision_12", [&](Bytes& b) { b[at] = 12; }, Refused(), "8-bit samples only");
        damaged(
            "frame_components_zero", [&](Bytes& b) { b[at + 5] = 0; }, Refused(), "no components");
    }
    // The first byte after the length holds the precision in its high half and the table number in
    // its low half, so 0x05 means 8-bit entries for table 5.
    if (const JpegSegment* dqt = FindSegment(layout, {0xDB}))
        damaged(
            "quantisation_table_index_5", [&](Bytes& b) { b[dqt->offset + 4] = 0x05; }, Refused(),
            "tables 0 to 3 only");
    // Offset 4 is the table's class and number, and offsets 5 to 20 are the 16 counts of codes by
    // length. At 255 each they add up to 4080, while a table holds at most 256 codes.
    if (const JpegSegment* dht = FindSegment(layout, {0xC4}))
        damaged(
            "huffman_counts_overflow",
            [&](Bytes& b) { std::fill(b.begin() + dht->offset + 5, b.begin() + dht->offset + 21, 0xFF); }, Refused(),
            "more codes than a table holds");
    // Offset 4 is the number of components in the scan and offset 5 the identifier of the first,
    // which has to match one from the frame header.
    if (const JpegSegment* sos = FindSegment(layout, {0xDA}))
        damaged(
            "scan_unknown_component", [&](Bytes& b) { b[sos->offset + 5] = 0x77; }, Refused(),
            "the scan names a component the frame lacks");
    damaged(
        "second_start_marker",
        [&](Bytes& b) {
            // Inserted straight after the first start marker; the rest of the file moves back two
            // bytes unchanged.
            b.insert(b.begin() + 2, {0xFF, 0xD8});
        },
        Refused(), "two start markers");
    return out;
}

// Gives the text used in failure messages, such as "loaded 12x10, 2 frames"; a negative count
// reads "any frame count".
std::string Describe(const Expected& expected) {
    switch (expected.outcome) {
        case Outcome::Refused:
            return "refused";
        case Outcome::LoadedOrRefused:
            return "loaded or refused";
        case Outcome::Loaded:
            return "loaded " + std::to_string(expected.width) + "x" + std::to_string(expected.height) +
                   (expected.frames < 0 ? std::string(", any frame count")
                                        : ", " + std::to_string(expected.frames) + " frames");
    }
    // Reached only when no case above matches the outcome.
    return "?";
}

}  // namespace zova::test
