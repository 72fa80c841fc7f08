// The lenient single-image reader: what it accepts, what its raster holds,
// and how damaged data ends.
#include <gtest/gtest.h>

#include "gif/first_image/first_image_reader.h"
#include "gif_test_helpers.h"

namespace zova::test {
namespace {

// Shared by the tests below: Read decodes bytes in memory and leaves the image's size in width_
// and height_, and Rows turns the raster into letters using that size. Rows must therefore be
// given the raster of the latest Read; another Read in between changes the dimensions it walks by.
// After a refused read both sizes are -7, so Rows would run no loop and return an empty list.
class FirstImageTest : public ::testing::Test {
protected:
    // Reads the bytes. width and height start at -7, so that a failed read
    // shows them untouched.
    HeapBytes Read(const std::vector<uint8_t>& bytes) {
        width_ = -7;
        height_ = -7;
        return ReadFirstGifImage(bytes, &width_, &height_);
    }
    HeapBytes Read(const GifWriter& gif) { return Read(gif.bytes()); }

    // The raster's pixels as legend letters, rows top first.
    std::vector<std::string> Rows(const HeapBytes& raster) const {
        std::vector<std::string> rows;
        for (int y = 0; y < height_; ++y) {
            std::string row;
            for (int x = 0; x < width_; ++x) {
                // Pixels are three bytes each, red first, with no padding between rows. With width
                // 3, the pixel at x = 2, y = 1 starts at byte (1 * 3 + 2) * 3 = 15.
                const uint8_t* p = raster.get() + (static_cast<size_t>(y) * width_ + x) * 3;
                // A colour outside the legend stays '?', so a wrong colour fails the comparison
                // instead of passing as a neighbouring letter.
                char symbol = '?';
                for (const auto& [c, colour] : kLegend)
                    if (RGB(p[0], p[1], p[2]) == colour) symbol = c;
                row.push_back(symbol);
            }
            rows.push_back(row);
        }
        return rows;
    }

    TempDir dir_;
    int32_t width_ = -7;
    int32_t height_ = -7;
};

// None of these colours is in the legend, so the raw bytes are compared. All twelve values differ,
// which makes swapped channels or rows stored bottom first show: the lower row "32" must give
// entry 3 (10, 11, 12) before entry 2 (7, 8, 9).
TEST_F(FirstImageTest, TwoByTwoImageGivesTheTableBytesRowsTopFirst) {
    GifWriter gif;
    gif.Header(2, 2, {GifColour{1, 2, 3}, GifColour{4, 5, 6}, GifColour{7, 8, 9}, GifColour{10, 11, 12}})
        .Image(ImageAt(0, 0, 2, 2, {"01", "32"}))
        .Trailer();
    HeapBytes raster = Read(gif);
    ASSERT_NE(raster, nullptr);
    EXPECT_EQ(width_, 2);
    EXPECT_EQ(height_, 2);
    const std::vector<uint8_t> want{1, 2, 3, 4, 5, 6, 10, 11, 12, 7, 8, 9};
    EXPECT_EQ(std::vector<uint8_t>(raster.get(), raster.get() + 12), want);
}

// The raster has the image's 3 x 2 size, not the 50 x 40 of the screen, and the offset (7, 9) adds
// no margin. The second image is all magenta and fills the screen, so reading it instead would
// change both size and letters.
TEST_F(FirstImageTest, OnlyTheFirstImageIsReadWithItsOwnSize) {
    GifWriter gif;
    gif.Header(50, 40, kPalette).GraphicControl(0, true, 5, 1);
    gif.Image(ImageAt(7, 9, 3, 2, {"012", "345"})).Image(ImageAt(0, 0, 50, 40, std::vector<std::string>(40, std::string(50, '6'))));
    gif.Trailer();
    HeapBytes raster = Read(gif);
    ASSERT_NE(raster, nullptr);
    EXPECT_EQ(width_, 3);
    EXPECT_EQ(height_, 2);
    // The graphic control's transparent index changes nothing.
    EXPECT_EQ(Rows(raster), (std::vector<std::string>{"rgb", "wky"}));
}

struct RefusedCase {
    const char* name;
    std::vector<uint8_t> bytes;
};

// Each case must give null and leave both sizes alone, so the reader may report a size only once
// nothing can make it refuse any more. The cut positions count from the start of the file: 6
// signature bytes and 7 of screen descriptor make 13, an image descriptor with its introducer
// takes 10, and a table of 8 entries takes 24.
TEST_F(FirstImageTest, RefusedFilesLeaveTheSizesUntouched) {
    auto file = [](const std::string& signature) {
        GifWriter gif;
        gif.Header(1, 1, kPalette, 0, signature).Image(ImageAt(0, 0, 1, 1, {"1"})).Trailer();
        return gif.bytes();
    };
    auto cut = [](std::vector<uint8_t> bytes, size_t size) {
        bytes.resize(size);
        return bytes;
    };
    GifWriter local;
    GifImage localImage = ImageAt(0, 0, 1, 1, {"1"});
    localImage.localTable = kPalette;
    local.Header(1, 1).Image(localImage);
    // There is no global table here, so the image descriptor starts at byte 13, the local table at
    // 23 and the minimum code size at 47. Cutting to 47 bytes keeps the whole table and drops just
    // that byte and what follows.
    const std::vector<uint8_t> withLocal = local.bytes();  // 13 + 10 + 24 + ...
    GifWriter trailerFirst;
    trailerFirst.Header(1, 1, kPalette).Trailer();
    // The size is set by hand and the data holds a few codes only. Short data alone is no ground
    // for refusal, as the damaged data tests show, so the dimensions are what these two cases are
    // about.
    GifImage hugeImage = ImageAt(0, 0, 0, 0, {});
    hugeImage.width = 65535;
    hugeImage.height = 65535;
    hugeImage.rawData = SubBlocks(PackCodes({{4, 3}, {1, 3}, {5, 3}}));
    GifWriter huge;
    huge.Header(1, 1, kPalette).Image(hugeImage).Trailer();
    // Small enough for a bitmap, but more pixels than the reader takes.
    GifImage overLimitImage = hugeImage;
    // 16384 x 4097 is 67,125,248 pixels, one row more than 2^26.
    overLimitImage.width = 16384;
    overLimitImage.height = 4097;
    GifWriter overLimit;
    overLimit.Header(1, 1, kPalette).Image(overLimitImage).Trailer();
    GifImage wideCodes = ImageAt(0, 0, 1, 1, {});
    wideCodes.minimumCodeSize = 12;
    // These codes fit a minimum code size of 12: clear is 4096, end is 4097 and codes start at 13
    // bits. GIF codes stop at 12 bits, so the size itself has to be refused.
    wideCodes.rawData = SubBlocks(PackCodes({{4096, 13}, {1, 13}, {4097, 13}}));
    GifWriter wide;
    wide.Header(1, 1, kPalette).Image(wideCodes).Trailer();

    const RefusedCase cases[] = {
        {"lower-case signature", file("gif89a")},
        {"version 88a", file("GIF88a")},
        {"five header bytes", cut(file("GIF89a"), 5)},
        {"screen descriptor cut short", cut(file("GIF89a"), 12)},
        {"global table cut short", cut(file("GIF89a"), 13 + 10)},
        {"trailer and then the end of the file", trailerFirst.bytes()},
        {"end of file where an extension label should be", [] {
             GifWriter g;
             g.Header(1, 1).Bytes({0x21});
             return g.bytes();
         }()},
        {"image descriptor cut short", cut(withLocal, 13 + 5)},
        {"local table cut short", cut(withLocal, 13 + 10 + 20)},
        {"no minimum code size byte", cut(withLocal, 13 + 10 + 24)},
        {"minimum code size 12", wide.bytes()},
        {"65535 x 65535: too large for a bitmap, refused before allocating", huge.bytes()},
        {"16384 x 4097: beyond the reader's pixel limit", overLimit.bytes()},
    };
    for (const RefusedCase& c : cases) {
        EXPECT_EQ(Read(c.bytes), nullptr) << c.name;
        EXPECT_EQ(width_, -7) << c.name;
        EXPECT_EQ(height_, -7) << c.name;
    }
    // Calling Read({}) would be ambiguous between its two overloads, so the empty input goes to
    // the reader directly, with sizes of its own.
    int32_t w = -7, h = -7;
    EXPECT_EQ(ReadFirstGifImage({}, &w, &h), nullptr);
    EXPECT_EQ(w, -7);
}

// A trailer byte does not end the search for an image; only the end of the file does. That is why
// the same byte with nothing after it is among the refused files.
TEST_F(FirstImageTest, StrayBytesAndEarlyTrailersBetweenBlocksAreIgnored) {
    GifWriter gif;
    gif.Header(2, 1, kPalette).Bytes({0x00, 0x55, 0x3B, 0x00}).Comment("x").Bytes({0x3B});
    gif.Image(ImageAt(0, 0, 2, 1, {"21"}));  // and no trailer
    HeapBytes raster = Read(gif);
    ASSERT_NE(raster, nullptr);
    EXPECT_EQ(Rows(raster), (std::vector<std::string>{"bg"}));
}

// The heights include ones where some interlace passes have no row and must be skipped: height 1
// has rows in the first pass only, height 2 in the first and last. Height 5 is stored in the order
// 0, 4, 2, 1, 3. Each row has one colour, its number modulo 8, so a misplaced row shows.
TEST_F(FirstImageTest, InterlacedRowsLandInPlace) {
    for (int height : {1, 2, 3, 4, 5, 9, 17}) {
        GifImage image = ImageAt(0, 0, 2, height, {});
        image.interlaced = true;
        for (int y = 0; y < height; ++y) image.pixels.insert(image.pixels.end(), 2, static_cast<uint8_t>(y % 8));
        GifWriter gif;
        gif.Header(2, height, kPalette).Image(image).Trailer();
        HeapBytes raster = Read(gif);
        ASSERT_NE(raster, nullptr) << height;
        std::vector<std::string> want;
        for (int y = 0; y < height; ++y) want.push_back(std::string(2, "rgbwkymc"[y % 8]));
        EXPECT_EQ(Rows(raster), want) << "height " << height;
    }
}

TEST_F(FirstImageTest, ImageWithoutAnyTableIsBlackWhateverWasReadBefore) {
    // Every read starts afresh: an earlier file's global table, whether that
    // read succeeded or was refused after its table, never colours a later
    // file that has no table of its own.
    GifWriter decoded;
    decoded.Header(1, 1, {kYellow, kCyan}).Image(ImageAt(0, 0, 1, 1, {"0"})).Trailer();
    GifWriter tableOnly;  // header, screen and a table, then nothing: refused
    tableOnly.Header(1, 1, {kYellow, kCyan, kMagenta, kGreen});
    // Both indices exist in either earlier table, so a table left over from the read before would
    // give "cy" instead of "kk".
    GifImage image = ImageAt(0, 0, 2, 1, {"10"});
    image.minimumCodeSize = 2;
    GifWriter tableless;
    tableless.Header(2, 1).Image(image).Trailer();
    for (const GifWriter* earlier : {&decoded, &tableOnly}) {
        const bool refused = earlier == &tableOnly;
        // This checks that each earlier file really ends the way its case needs: the first
        // decoded, the second refused after its table was read.
        EXPECT_EQ(Read(*earlier) == nullptr, refused);
        HeapBytes raster = Read(tableless);
        ASSERT_NE(raster, nullptr);
        EXPECT_EQ(Rows(raster), (std::vector<std::string>{"kk"})) << (refused ? "after a refused read" : "after a read");
    }
}

// One row of damaged image data: data is the sub-blocks as they stand in the file, and want has
// one letter for each of the width pixels.
struct DamagedCase {
    const char* name;
    int width;
    int minimumCodeSize;
    std::vector<uint8_t> data;
    std::string want;
};

// The filler letter tells how decoding ended. Where the data runs out at an empty sub-block, the
// missing codes count as 0 and paint entry 0, 'r'. Where decoding stops at a broken table, or the
// file ends inside a sub-block, the remaining pixels are never painted and stay 'k'. In the low
// byte case, 261 gives 261 - 256 = 5, yellow, and 259 gives 3, white.
TEST_F(FirstImageTest, DamagedDataStillGivesTheImage) {
    // Minimum code size 2 (clear 4, end 5), palette r g b w k y m c.
    const DamagedCase cases[] = {
        {"empty sub-block after half the pixels, no end code: the rest is entry 0", 8, 2,
         SubBlocks(PackCodes({{4, 3}, {1, 3}, {2, 3}, {1, 3}, {2, 3}})), "gbgbrrrr"},
        {"self-referring table entry: decoding stops, the rest stays black", 6, 2,
         // 2; 7 (unknown: 2 2, entry 6); 1 (entry 7 = prefix 7, itself); 7: stop
         SubBlocks(PackCodes({{4, 3}, {2, 3}, {7, 3}, {1, 3}, {7, 4}, {5, 4}})), "bbbgkk"},
        // Named decision, BoundedStack: the chain that loops is a damaged table.
        {"prefixes looping through two entries: decoding stops at the full stack", 10, 2,
         // 7 (raw); 6 (entry 6 = prefix 7); 7 (entry 7 = prefix 6); 6: 6 -> 7 -> 6 ...
         SubBlocks(PackCodes({{4, 3}, {7, 3}, {6, 3}, {7, 3}, {6, 4}, {5, 4}})), "crrcrrrrkk"},
        // Named decision, LowByteIndex.
        {"codes of 256 and more select by their low byte", 2, 9,
         SubBlocks(PackCodes({{512, 10}, {261, 10}, {259, 10}, {513, 10}})), "yw"},
        // Named decision, ShortFileEndsData: a sub-block of 2 bytes of which
        // the file holds 1 (clear, 1, ...) gives no bits, so no pixel of it;
        // decoding what the cut sub-block holds would show 'g' first.
        {"file ends inside the image data", 4, 2, {2, 0x4C}, "kkkk"},
    };
    for (const DamagedCase& c : cases) {
        GifImage image = ImageAt(0, 0, c.width, 1, {});
        image.minimumCodeSize = c.minimumCodeSize;
        image.rawData = c.data;
        GifWriter gif;
        // No trailer is written, so the file ends with the image data; the cut sub-block case
        // depends on that.
        gif.Header(c.width, 1, kPalette).Image(image);
        HeapBytes raster = Read(gif);
        ASSERT_NE(raster, nullptr) << c.name;
        EXPECT_EQ(width_, c.width) << c.name;
        EXPECT_EQ(Rows(raster), std::vector<std::string>{c.want}) << c.name;
    }
}

TEST_F(FirstImageTest, DataEndingEarlyWithoutEndCodeRunsToTheEndOfTheRaster) {
    // A few codes for a 300 x 200 image: once the data is exhausted every code
    // is 0, the table fills and stays full, and decoding ends with the raster.
    GifImage image = ImageAt(0, 0, 300, 200, {});
    image.minimumCodeSize = 3;
    // With minimum code size 3, clear is 8 and codes start at 4 bits. The three pixel codes give
    // "bbg"; the other 59,997 pixels come from zero codes. Entries 10 to 4095 fill up within the
    // first few thousand of them, so most of the image is decoded with a full table.
    image.rawData = SubBlocks(PackCodes({{8, 4}, {2, 4}, {2, 4}, {1, 4}}));
    GifWriter gif;
    gif.Header(300, 200, kPalette).Image(image);
    HeapBytes raster = Read(gif);
    ASSERT_NE(raster, nullptr);
    EXPECT_EQ(Rows(raster)[0].substr(0, 5), "bbgrr");
    EXPECT_EQ(Rows(raster)[199].substr(295), "rrrrr");
}

TEST_F(FirstImageTest, PixelsAfterTheDataEndsTakeEntryZeroInEveryRowOrder) {
    // A 5 x 6 image whose data (no end code) holds its first decoded pixels
    // only: every later pixel, in the image's own row order, is entry 0.
    // Interlaced rows come in the order 0, 4, 2, 1, 3, 5.
    struct Case {
        const char* name;
        bool interlaced;
        GifPalette palette;
        std::vector<uint8_t> decoded;
        std::vector<std::string> want;
    };
    // Only entries 0 and 4 trade places compared with kPalette, and no decoded pixel uses either.
    // The decoded letters stay the same and just the filler changes from 'r' to 'k'.
    const GifPalette blackFirst = {kBlack, kGreen, kBlue, kWhite, kRed, kYellow, kMagenta, kCyan};
    // Seven pixels fill the first row of five and put two into the next row in decoding order: row
    // 1 when plain, row 4 when interlaced. Five pixels end exactly on the row boundary, so that
    // next row is filler from its first pixel.
    const std::vector<uint8_t> sevenPixels = {1, 2, 3, 5, 6, 7, 1};
    const std::vector<uint8_t> fivePixels = {1, 2, 3, 5, 6};
    const Case cases[] = {
        {"plain, ends inside row 1", false, kPalette, sevenPixels,
         {"gbwym", "cgrrr", "rrrrr", "rrrrr", "rrrrr", "rrrrr"}},
        {"interlaced, ends inside row 4", true, kPalette, sevenPixels,
         {"gbwym", "rrrrr", "rrrrr", "rrrrr", "cgrrr", "rrrrr"}},
        {"interlaced, ends at the start of row 4", true, kPalette, fivePixels,
         {"gbwym", "rrrrr", "rrrrr", "rrrrr", "rrrrr", "rrrrr"}},
        {"entry 0 black", true, blackFirst, sevenPixels,
         {"gbwym", "kkkkk", "kkkkk", "kkkkk", "cgkkk", "kkkkk"}},
    };
    for (const Case& c : cases) {
        GifImage image = ImageAt(0, 0, 5, 6, {});
        image.interlaced = c.interlaced;
        image.localTable = c.palette;
        image.minimumCodeSize = 3;
        image.rawData = SubBlocks(LzwEncode(c.decoded, 3, LzwOptions{.endCode = false}));
        GifWriter gif;
        gif.Header(5, 6, kPalette).Image(image);
        HeapBytes raster = Read(gif);
        ASSERT_NE(raster, nullptr) << c.name;
        EXPECT_EQ(Rows(raster), c.want) << c.name;
    }
}

// An image with no pixels is still a success: the result is not null and the zero dimension is
// reported, so null means refusal and not emptiness. The data carries 40 pixels that have nowhere
// to go, and none of them may be written.
TEST_F(FirstImageTest, EmptyImagesSucceedWithoutWritingAPixel) {
    for (const auto& [width, height] : {std::pair{0, 4}, std::pair{4, 0}}) {
        GifImage image = ImageAt(0, 0, width, height, {});
        image.minimumCodeSize = 2;
        image.rawData = SubBlocks(LzwEncode(std::vector<uint8_t>(40, 1), 2));
        GifWriter gif;
        gif.Header(4, 4, kPalette).Image(image).Trailer();
        EXPECT_NE(Read(gif), nullptr);
        EXPECT_EQ(width_, width);
        EXPECT_EQ(height_, height);
    }
}

TEST_F(FirstImageTest, LongEncodedStreamsDecodeExactly) {
    GifImage image = ImageAt(0, 0, 300, 200, {});
    // The index falls by one from pixel to pixel, modulo 8, and the i / 300 term shifts the
    // pattern at each new row, so rows are not simple repeats of each other.
    for (int i = 0; i < 300 * 200; ++i) image.pixels.push_back(static_cast<uint8_t>((i * 7 + i / 300) % 8));
    for (bool clearWhenFull : {true, false}) {
        image.lzw.clearWhenFull = clearWhenFull;
        GifWriter gif;
        gif.Header(300, 200, kPalette).Image(image).Trailer();
        HeapBytes raster = Read(gif);
        ASSERT_NE(raster, nullptr);
        // The loop stops at the first wrong pixel, so a broken stream gives one failure for each
        // encoder setting instead of up to 60,000.
        bool same = true;
        for (size_t i = 0; i < image.pixels.size() && same; ++i) {
            const GifColour want = kPalette[image.pixels[i]];
            same = raster[3 * i] == want.red && raster[3 * i + 1] == want.green && raster[3 * i + 2] == want.blue;
        }
        EXPECT_TRUE(same) << "clear when full: " << clearWhenFull;
    }
}

}  // namespace
}  // namespace zova::test
