// CAnimatedGif's image decoding: pixel rows, interlace order, code widths,
// the full code table, and every way damaged image data can end.
#include <gtest/gtest.h>

#include <random>

#include "animated_gif_fixture.h"

namespace zova::test {
namespace {

using LzwTest = AnimatedGifTest;

GifPalette Palette256() {
    GifPalette palette;
    for (int i = 0; i < 256; ++i)
        palette.push_back(GifColour{static_cast<uint8_t>(i), static_cast<uint8_t>(i * 3), static_cast<uint8_t>(255 - i)});
    return palette;
}

std::vector<uint8_t> RandomIndices(size_t count, int colours, unsigned seed) {
    std::mt19937 random(seed);
    std::vector<uint8_t> out(count);
    for (uint8_t& v : out) v = static_cast<uint8_t>(random() % colours);
    return out;
}

// The colours a decoder should show for indices into a palette.
std::vector<COLORREF> Expected(const std::vector<uint8_t>& indices, const GifPalette& palette) {
    std::vector<COLORREF> out;
    for (uint8_t i : indices) out.push_back(Shown(palette[i]));
    return out;
}

// Raw image data: codes of width m + 1 (for a fixed-width stretch) into sub-blocks.
std::vector<uint8_t> RawData(const std::vector<GifCode>& codes, bool terminator = true) {
    return SubBlocks(PackCodes(codes), 255, terminator);
}

TEST_F(LzwTest, RowsOfEveryWidthLandInPlace) {
    // Widths 1, 4, 5 and 8 have row strides of 4, 4, 8 and 8 bytes.
    for (int width : {1, 3, 4, 5, 8, 13}) {
        GifImage image;
        image.width = width;
        image.height = 3;
        image.pixels = RandomIndices(static_cast<size_t>(width) * 3, 8, static_cast<unsigned>(width));
        GifWriter gif;
        gif.Header(width, 3, kPalette).Image(image).Trailer();
        ASSERT_EQ(Load(gif), 1);
        ASSERT_EQ(frames(), 1);
        EXPECT_EQ(BitmapPixels(decoder().GetFrameBitmap(0)), Expected(image.pixels, kPalette)) << "width " << width;
    }
}

TEST_F(LzwTest, InterlacedRowsAreFilledInPassOrder) {
    // Each row its own colour; the writer stores the rows in pass order, so any
    // other placement shows as rows out of place.
    for (int height : {1, 2, 3, 4, 5, 8, 9, 17}) {
        GifImage image;
        image.width = 2;
        image.height = height;
        image.interlaced = true;
        for (int y = 0; y < height; ++y) image.pixels.insert(image.pixels.end(), 2, static_cast<uint8_t>(y % 8));
        GifWriter gif;
        gif.Header(2, height, kPalette).Image(image).Trailer();
        ASSERT_EQ(Load(gif), 1);
        ASSERT_EQ(frames(), 1);
        EXPECT_EQ(BitmapPixels(decoder().GetFrameBitmap(0)), Expected(image.pixels, kPalette)) << "height " << height;
    }
}

struct StreamCase {
    const char* name;
    int width, height;
    int colours;
    LzwOptions lzw;
};

TEST_F(LzwTest, EncodedStreamsDecodeToTheirPixels) {
    // 256 colours at random: the code width passes 9, 10, 11 and 12 bits and
    // the table fills many times over.
    const StreamCase cases[] = {
        {"random 256 colours, clear when full", 300, 200, 256, {}},
        {"random 256 colours, no clear when full (deferred)", 300, 200, 256, {true, true, false}},
        {"random 4 colours", 64, 64, 4, {}},
        {"first code is not a clear code", 40, 30, 16, {false, true, true}},
        {"no end code", 40, 30, 16, {true, false, true}},
        {"no end code and a full table without clear", 300, 200, 256, {true, false, false}},
        {"one colour: codes equal to the next free code", 200, 100, 1, {}},
    };
    const GifPalette palette = Palette256();
    for (const StreamCase& c : cases) {
        GifImage image;
        image.width = c.width;
        image.height = c.height;
        image.pixels = RandomIndices(static_cast<size_t>(c.width) * c.height, c.colours, 7);
        image.lzw = c.lzw;
        GifWriter gif;
        // A second image after it shows that the walk resumes at the right place.
        gif.Header(c.width, c.height, palette).Image(image).Image(PlainImage(1, 1, {"5"})).Trailer();
        ASSERT_EQ(Load(gif), 1) << c.name;
        ASSERT_EQ(frames(), 2) << c.name;
        EXPECT_EQ(BitmapPixels(decoder().GetFrameBitmap(0)), Expected(image.pixels, palette)) << c.name;
        EXPECT_EQ(BitmapPixels(decoder().GetFrameBitmap(1))[0], Shown(palette[5])) << c.name;
    }
}

TEST_F(LzwTest, CodesOfNineBitsWidenAfterEntry511) {
    // Minimum code size 8: after the first code, each code adds one entry from
    // 258; the code that adds entry 511 is the last of 9 bits. 255 codes of 9
    // bits (first code + 254 entries 258..511), then 10 bits.
    std::vector<GifCode> codes{{256, 9}};
    std::vector<uint8_t> want;
    for (int i = 0; i < 255; ++i) {
        codes.push_back({static_cast<unsigned>(i), 9});
        want.push_back(static_cast<uint8_t>(i));
    }
    codes.push_back({7, 10});
    codes.push_back({257, 10});
    want.push_back(7);
    GifImage image;
    image.width = 256;
    image.height = 1;
    image.minimumCodeSize = 8;
    image.rawData = RawData(codes);
    GifWriter gif;
    gif.Header(256, 1, Palette256()).Image(image).Trailer();
    ASSERT_EQ(Load(gif), 1);
    ASSERT_EQ(frames(), 1);
    EXPECT_EQ(BitmapPixels(decoder().GetFrameBitmap(0)), Expected(want, Palette256()));
}

// A 5 x 1 screen with palette r g b w k y m c, a first image "wwwww", the
// image under test, and unless it is the last in the file a yellow image and the trailer.
GifWriter AfterAFirstImage(const GifImage& image, bool lastInFile) {
    GifWriter gif;
    gif.Header(5, 1, kPalette).Image(PlainImage(5, 1, {"33333"})).Image(image);
    if (!lastInFile) gif.Image(PlainImage(5, 1, {"55555"})).Trailer();
    return gif;
}

GifImage RawImage(int width, int height, int minimumCodeSize, std::vector<uint8_t> data) {
    GifImage image;
    image.width = width;
    image.height = height;
    image.minimumCodeSize = minimumCodeSize;
    image.rawData = std::move(data);
    return image;
}

struct DamageCase {
    const char* name;
    GifImage image;
    std::vector<std::string> wantFrames;  // frames after the first ("wwwww")
    bool lastInFile = false;              // nothing follows the image, not even a trailer
};

TEST_F(LzwTest, DamagedImageDataEndsTheImageOrTheAnimationSoundly) {
    // Minimum code size 2: clear 4, end 5, first free 6, codes of 3 bits.
    const DamageCase cases[] = {
        {"clean: clear 1 1 2 end", RawImage(5, 1, 2, RawData({{4, 3}, {1, 3}, {1, 3}, {2, 3}, {5, 4}})),
         {"ggbrr", "yyyyy"}},
        {"first code greater than the first free code: no image, animation ends",
         RawImage(5, 1, 2, RawData({{4, 3}, {7, 3}, {1, 3}, {5, 3}})), {}},
        {"a table entry that is its own prefix, met writing a known code: pixels so far",
         // 1; 7 (unknown: 1 1, entry 6); 2 (entry 7 = prefix 7, self); 7 (now 4 bits): stop
         RawImage(5, 1, 2, RawData({{4, 3}, {1, 3}, {7, 3}, {2, 3}, {7, 4}, {5, 4}})), {"gggbr", "yyyyy"}},
        {"damage after the last on-screen pixel is not decoded: the image stands",
         // 1; 7 (unknown: 1 1); 7 (unknown again: 0 0 0, the sixth pixel is
         // beyond the image); 8 would be refused, but is never read
         RawImage(5, 1, 2, RawData({{4, 3}, {1, 3}, {7, 3}, {7, 3}, {8, 4}, {5, 4}})), {"gggrr", "yyyyy"}},
        // Named decision, StopAtDataEnd: the data's last two bits begin a
        // code that the data cannot finish (clear 4, then 2, then bits "1 0"
        // of a third code). The bytes that follow the data in memory are not
        // taken for its missing bit, which would make it code 1, green.
        {"a code the data cannot finish is not read", RawImage(5, 1, 2, SubBlocks({0x54}, 255, true)),
         {"brrrr", "yyyyy"}},
        {"minimum code size 12: no image", RawImage(5, 1, 12, RawData({{4096, 13}, {1, 13}})), {}},
        {"minimum code size 11 still decodes", RawImage(5, 1, 11, RawData({{2048, 12}, {3, 12}, {2049, 12}})),
         {"wrrrr", "yyyyy"}},
        // Named decision, ResumeAfterImageData: the bytes after the end code
        // look like blocks (0x21, 0x2C, 0x3B); the walk goes on after the
        // terminator all the same, to the next image.
        {"bytes after the end code in its sub-block, and a sub-block more",
         RawImage(5, 1, 2, [] {
             std::vector<uint8_t> data = PackCodes({{4, 3}, {2, 3}, {2, 3}, {5, 3}});
             data.insert(data.end(), {0x21, 0x2C, 0x3B});
             std::vector<uint8_t> blocks = SubBlocks(data, 255, false);
             blocks.insert(blocks.end(), {2, 0x2C, 0x21, 0});
             return blocks;
         }()),
         {"bbrrr", "yyyyy"}},
        {"a clear code right after a clear code is one clear",
         RawImage(5, 1, 2, RawData({{4, 3}, {4, 3}, {4, 3}, {3, 3}, {5, 3}})), {"wrrrr", "yyyyy"}},
        {"image data that runs out without end code or terminator at the end of the file",
         RawImage(5, 1, 2, RawData({{4, 3}, {2, 3}, {2, 3}}, false)), {"bbrrr"}, true},
    };
    for (const DamageCase& c : cases) {
        ASSERT_EQ(Load(AfterAFirstImage(c.image, c.lastInFile)), 1) << c.name;
        ASSERT_EQ(frames(), 1 + static_cast<int>(c.wantFrames.size())) << c.name;
        EXPECT_EQ(Frame(0), (std::vector<std::string>{"wwwww"})) << c.name;
        for (size_t i = 0; i < c.wantFrames.size(); ++i)
            EXPECT_EQ(Frame(static_cast<int>(i) + 1), (std::vector<std::string>{c.wantFrames[i]})) << c.name;
    }
}

TEST_F(LzwTest, ASelfReferringEntryWrittenForAnUnknownCodeRefusesTheImage) {
    // 1; 7 (unknown: 1 1, entry 6); 7 (unknown again: 0 0 0, entry 7 = prefix
    // 7); 8 (unknown, walks 7): refused after 6 of the 7 pixels, and the
    // animation ends with the image before.
    GifWriter gif;
    gif.Header(7, 1, kPalette)
        .Image(PlainImage(7, 1, {"3333333"}))
        .Image(RawImage(7, 1, 2, RawData({{4, 3}, {1, 3}, {7, 3}, {7, 3}, {8, 4}, {5, 4}})))
        .Image(PlainImage(7, 1, {"5555555"}))
        .Trailer();
    ASSERT_EQ(Load(gif), 1);
    ASSERT_EQ(frames(), 1);
    EXPECT_EQ(Frame(0), (std::vector<std::string>{"wwwwwww"}));
}

TEST_F(LzwTest, ColourIndicesAbove255TakeTheirLowByte) {
    // Minimum code size 9: the roots 0 to 511 are all codes of one pixel; 300
    // and 301 show entries 44 and 45. After a clear of size 8, the first free
    // code 258 is allowed as first code and shows entry 2.
    const GifPalette palette = Palette256();
    GifImage wide = RawImage(2, 1, 9, RawData({{512, 10}, {300, 10}, {301, 10}, {513, 10}}));
    GifImage firstFree = RawImage(2, 1, 8, RawData({{256, 9}, {258, 9}, {3, 9}, {257, 9}}));
    GifWriter gif;
    gif.Header(2, 1, palette).Image(wide).Image(firstFree).Trailer();
    ASSERT_EQ(Load(gif), 1);
    ASSERT_EQ(frames(), 2);
    EXPECT_EQ(BitmapPixels(decoder().GetFrameBitmap(0)), (std::vector<COLORREF>{Shown(palette[44]), Shown(palette[45])}));
    EXPECT_EQ(BitmapPixels(decoder().GetFrameBitmap(1)), (std::vector<COLORREF>{Shown(palette[2]), Shown(palette[3])}));
}

// Named decision, DropAfterLastPass (this test and the next two).
TEST_F(LzwTest, InterlacedPixelsBeyondTheLastPassAreDropped) {
    // A 2 x 2 interlaced image (rows in the order 0, 1) whose data holds a third row.
    GifImage image = RawImage(2, 2, 3, SubBlocks(LzwEncode({0, 0, 1, 1, 3, 3}, 3)));
    image.interlaced = true;
    GifWriter gif;
    gif.Header(2, 2, kPalette).Image(image).Trailer();
    ASSERT_EQ(Load(gif), 1);
    ASSERT_EQ(frames(), 1);
    EXPECT_EQ(Frame(0), (std::vector<std::string>{"rr", "gg"}));
}

TEST_F(LzwTest, PlainPixelsBeyondTheLastRowAreDropped) {
    GifImage image = RawImage(2, 2, 3, SubBlocks(LzwEncode({0, 0, 1, 1, 3, 3, 3, 3}, 3)));
    GifWriter gif;
    gif.Header(2, 3, kPalette, 4).Image(image).Trailer();
    ASSERT_EQ(Load(gif), 1);
    ASSERT_EQ(frames(), 1);
    EXPECT_EQ(Frame(0), (std::vector<std::string>{"rr", "gg", "kk"}));
}

TEST_F(LzwTest, AStringRunningPastTheLastPixelLeavesRowZeroAlone) {
    // Minimum code size 2: clear, 0, 1, 0 (entries 6 = "01", 7 = "10"; codes
    // widen to 4 bits), 6: "01" gives the last pixel (0) and one beyond it (1).
    for (const bool interlaced : {false, true}) {
        GifImage image = RawImage(2, 2, 2, RawData({{4, 3}, {0, 3}, {1, 3}, {0, 3}, {6, 4}, {5, 4}}));
        image.interlaced = interlaced;
        GifWriter gif;
        gif.Header(2, 3, kPalette, 4).Image(image).Trailer();
        ASSERT_EQ(Load(gif), 1);
        ASSERT_EQ(frames(), 1);
        EXPECT_EQ(Frame(0), (std::vector<std::string>{"rg", "rr", "kk"})) << (interlaced ? "interlaced" : "plain");
    }
}

// Named decision, EmptyImageAsPlaceholder.
TEST_F(LzwTest, EmptyImagesWriteNoPixelAndTheAnimationGoesOn) {
    struct Case {
        int width, height;
        bool interlaced, transparent;
    };
    std::vector<Case> cases;
    for (const auto& [width, height] : {std::pair{0, 3}, std::pair{3, 0}, std::pair{0, 0}})
        for (bool interlaced : {false, true})
            for (bool transparent : {false, true}) cases.push_back({width, height, interlaced, transparent});
    for (const Case& c : cases) {
        GifImage image;
        image.width = c.width;
        image.height = c.height;
        image.interlaced = c.interlaced;
        image.minimumCodeSize = 3;
        image.rawData = SubBlocks(LzwEncode(std::vector<uint8_t>(50, 2), 3));
        GifWriter gif;
        gif.Header(5, 1, kPalette).Image(PlainImage(5, 1, {"33333"}));
        if (c.transparent) gif.GraphicControl(0, true, 0, 7);  // the mask path, with nothing to mask
        gif.Image(image).Image(PlainImage(2, 1, {"55"})).Trailer();
        ASSERT_EQ(Load(gif), 1);
        // The empty image is a frame that shows the canvas unchanged.
        ASSERT_EQ(frames(), 3) << c.width << " x " << c.height;
        EXPECT_EQ(Frame(1), (std::vector<std::string>{"wwwww"}));
        EXPECT_EQ(Frame(2), (std::vector<std::string>{"yywww"}));
    }
}

TEST_F(LzwTest, FileEndingInsideTheImageDataKeepsThePixelsDecoded) {
    GifImage image;
    image.width = 40;
    image.height = 40;
    image.pixels = RandomIndices(1600, 8, 3);
    image.blockSize = 16;  // the cut loses little beyond the sub-block it falls in
    GifWriter gif;
    gif.Header(40, 40, kPalette).Image(image);
    const std::vector<uint8_t> whole = gif.bytes();
    ASSERT_GT(whole.size(), 300u);
    const std::vector<uint8_t> bytes(whole.begin(), whole.end() - 300);
    ASSERT_EQ(Load(bytes), 1);
    ASSERT_EQ(frames(), 1);
    const std::vector<COLORREF> got = BitmapPixels(decoder().GetFrameBitmap(0));
    const std::vector<COLORREF> want = Expected(image.pixels, kPalette);
    ASSERT_EQ(got.size(), want.size());
    // The first rows decoded; the last ones never came.
    EXPECT_TRUE(std::equal(want.begin(), want.begin() + 400, got.begin()));
    EXPECT_EQ(got.back(), Shown(kRed));
}

}  // namespace
}  // namespace zova::test
