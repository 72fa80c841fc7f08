// PNG pictures in and out of the zova command: convert, frames and sheet
// write .png files, read back with libspng (a decoder the library does not
// use) and compared with what the library itself gives for the frame; info
// names PNG pictures and tells an animated PNG's frames, delays and plays.
#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>

#include "alpha_bmp_reader.h"
#include "cli.h"
#include "cli_fixtures.h"
#include "sheet_layout.h"

namespace zova::test {
namespace {

using ZovaPngTest = ZovaCommandTest;

constexpr uint8_t kColourTypeRgb = 2;
constexpr uint8_t kColourTypeRgba = 6;
constexpr int kGap = zova::cli::kSheetGap;

Rgba FromColour(COLORREF colour) {
    if (colour == kNoPixel) return kClear;
    return {GetRValue(colour), GetGValue(colour), GetBValue(colour), 255};
}

template <typename Expected>
RgbaImage ImageFrom(int width, int height, Expected expected) {
    RgbaImage image(static_cast<uint32_t>(width), static_cast<uint32_t>(height), kClear);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) image.set(x, y, expected(x, y));
    return image;
}

// How the first pixel further than `tolerance` in a channel differs; empty
// when none is.
std::string CompareWithin(const RgbaImage& have, const RgbaImage& want, int tolerance) {
    if (have.width != want.width || have.height != want.height) return CompareImages(have, want);
    for (uint32_t y = 0; y < want.height; ++y)
        for (uint32_t x = 0; x < want.width; ++x)
            for (size_t channel = 0; channel < 4; ++channel)
                if (std::abs(have.at(x, y)[channel] - want.at(x, y)[channel]) > tolerance) {
                    return "at " + std::to_string(x) + "," + std::to_string(y) + ": have " + RgbaText(have.at(x, y)) +
                           ", want " + RgbaText(want.at(x, y));
                }
    return {};
}

// A PNG file the command wrote: a still 8-bit file of the colour type
// asked for, libspng's pixels the library's own pixels of the frame.
void ExpectPngFile(const std::filesystem::path& file, uint8_t colourType, const RgbaImage& libraryPixels) {
    const DecodedPng png = DecodePngFile(file);
    ASSERT_TRUE(png.decoded) << png.problem;
    EXPECT_EQ(png.colourType, colourType);
    EXPECT_EQ(png.bitDepth, 8);
    EXPECT_FALSE(png.animated) << "one frame a file";
    ASSERT_FALSE(libraryPixels.empty());
    EXPECT_EQ(CompareImages(png.image, libraryPixels), "");
}

// Each input saved as PNG: RGB for a picture without alpha, RGBA (straight)
// for one with alpha, the first frame of an animation; the same pixels as
// the library hands out for the frame, and the pixels the input holds.
TEST_F(ZovaPngTest, ConvertWritesPngFilesWithAlphaWhereThePictureHasIt) {
    const std::string bmp = SmallBmpFile();
    const std::string alphaPng = AlphaPngFile();
    const std::string apng = ThreeFrameApngFile();
    const std::string gif = HalfCoveredGifFile();
    const struct {
        std::string in;
        std::vector<std::string> options;
        DWORD flags;
        uint8_t colourType;
        std::string facts;
        RgbaImage want;
    } cases[] = {
        {bmp, {}, 0, kColourTypeRgb, "PNG, 5x3",
         ImageFrom(kSmallWidth, kSmallHeight, [](int x, int y) { return FromColour(SmallBmpColour(x, y)); })},
        {alphaPng, {}, 0, kColourTypeRgba, "PNG, 6x4, with alpha", AlphaPngImage()},
        {apng, {}, 0, kColourTypeRgba, "PNG, 8x6, with alpha",
         ImageFrom(kApngWidth, kApngHeight, [](int x, int y) { return ThreeFrameApngExpected(0, x, y); })},
        {gif, {"--alpha"}, ZOVA_LOAD_ALPHA, kColourTypeRgba, "PNG, 8x6, with alpha",
         ImageFrom(8, 6, [](int x, int y) { return FromColour(HalfCoveredExpected(0, x, y)); })},
        // Without alpha the library lays the frame over black.
        {gif, {}, 0, kColourTypeRgb, "PNG, 8x6", ImageFrom(8, 6, [](int x, int y) {
             const Rgba colour = FromColour(HalfCoveredExpected(0, x, y));
             return Rgba{colour[0], colour[1], colour[2], 255};
         })},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in + (c.options.empty() ? "" : " " + c.options.front()));
        std::vector<std::string> arguments{"convert", c.in, PathOf("out.png")};
        arguments.insert(arguments.end(), c.options.begin(), c.options.end());
        const ToolRun run = Run(arguments);
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.err, "");
        EXPECT_EQ(run.out, "wrote " + PathOf("out.png") + " (" + c.facts + ")\n");
        ExpectPngFile(FileOf("out.png"), c.colourType, LoadedPixels(FileOf(c.in), 0, c.flags));
        EXPECT_EQ(CompareImages(DecodePngFile(FileOf("out.png")).image, c.want), "");
    }
}

// A BMP file keeps the alpha too (32 bits with an alpha mask); a JPEG file
// holds none, and the picture is laid over black.
TEST_F(ZovaPngTest, ConvertKeepsAlphaInBmpFilesAndLaysItOverBlackInJpegFiles) {
    const ToolRun bmp = Run({"convert", AlphaPngFile(), PathOf("out.bmp")});
    ASSERT_EQ(bmp.status, 0) << bmp.err;
    EXPECT_EQ(bmp.out, "wrote " + PathOf("out.bmp") + " (BMP, 6x4, with alpha)\n");
    const AlphaBmp saved = ReadAlphaBmpFile(FileOf("out.bmp"));
    ASSERT_TRUE(saved.valid()) << "a BMP file with alpha";
    for (int y = 0; y < kAlphaPngHeight; ++y)
        for (int x = 0; x < kAlphaPngWidth; ++x) {
            const Rgba want = AlphaPngExpected(x, y);
            const uint8_t* have = saved.at(x, y);
            EXPECT_EQ((Rgba{have[2], have[1], have[0], have[3]}), want) << x << "," << y;
        }

    // Large and of one colour, so that JPEG keeps it: white at alpha 128.
    WriteFileBytes(FileOf("veil.png"), PngFile(RgbaImage(16, 16, {255, 255, 255, 128})));
    const ToolRun jpeg = Run({"convert", PathOf("veil.png"), PathOf("out.jpg")});
    ASSERT_EQ(jpeg.status, 0) << jpeg.err;
    EXPECT_EQ(jpeg.out, "wrote " + PathOf("out.jpg") + " (JPEG, 16x16, quality 90)\n") << "no alpha in JPEG";
    const RgbaImage laid = LoadedPixels(FileOf("out.jpg"), 0);
    ASSERT_FALSE(laid.empty());
    EXPECT_EQ(CompareWithin(laid, RgbaImage(16, 16, {128, 128, 128, 255}), 4), "");
}

// Every frame of an animated PNG as a PNG file of its own with its alpha,
// as the library composes it, and frames.txt with the delays.
TEST_F(ZovaPngTest, FramesWritesEachFrameOfAnAnimatedPng) {
    const std::string apng = ThreeFrameApngFile();
    const ToolRun run = Run({"frames", apng, PathOf("frames"), "--format", "png"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "wrote 3 frames and frames.txt to " + PathOf("frames") + "\n");
    EXPECT_EQ(FolderNames(FileOf("frames")),
              (std::vector<std::string>{"frame-000.png", "frame-001.png", "frame-002.png", "frames.txt"}));
    EXPECT_EQ(ReadText(FileOf("frames/frames.txt")), "frame-000.png 100\nframe-001.png 200\nframe-002.png 50\n");
    const HZOVA picture = ZOVA_LoadPictureFile(WidePath(FileOf("anim.png")).c_str());
    ASSERT_GT(picture, 0);
    for (int frame = 0; frame < 3; ++frame) {
        SCOPED_TRACE("frame " + std::to_string(frame));
        const std::filesystem::path file = FileOf("frames/frame-00" + std::to_string(frame) + ".png");
        ExpectPngFile(file, kColourTypeRgba, LibraryPixels(picture, frame));
        const RgbaImage want =
            ImageFrom(kApngWidth, kApngHeight, [frame](int x, int y) { return ThreeFrameApngExpected(frame, x, y); });
        EXPECT_EQ(CompareWithin(DecodePngFile(file).image, want, 1), "");
    }
    ZOVA_FreePicture(picture);
}

// A GIF's frames: RGB files as the frames are composed, or with --alpha RGBA
// files transparent exactly where a frame has no pixel, in either
// composition.
TEST_F(ZovaPngTest, FramesWritesAGifsFramesWithAlphaWhenAskedFor) {
    const std::string threeFrames = ThreeFrameGifFile();
    const std::string halfCovered = HalfCoveredGifFile();
    const struct {
        std::string in;
        std::vector<std::string> options;
        uint8_t colourType;
        COLORREF (*expected)(int frame, int x, int y);
        int frames;
    } cases[] = {
        {threeFrames, {}, kColourTypeRgb, ThreeFrameExpected, 3},
        {halfCovered, {"--alpha"}, kColourTypeRgba, HalfCoveredExpected, 2},
        {halfCovered, {"--alpha", "--standard"}, kColourTypeRgba, HalfCoveredExpected, 2},
    };
    for (const auto& c : cases) {
        std::string line = c.in;
        for (const std::string& option : c.options) line += " " + option;
        SCOPED_TRACE(line);
        std::vector<std::string> arguments{"frames", c.in, PathOf("frames"), "--format", "png"};
        arguments.insert(arguments.end(), c.options.begin(), c.options.end());
        std::filesystem::remove_all(FileOf("frames"));
        const ToolRun run = Run(arguments);
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(FolderNames(FileOf("frames")).size(), static_cast<size_t>(c.frames) + 1);
        for (int frame = 0; frame < c.frames; ++frame) {
            const DecodedPng png = DecodePngFile(FileOf("frames/frame-00" + std::to_string(frame) + ".png"));
            ASSERT_TRUE(png.decoded) << png.problem;
            EXPECT_EQ(png.colourType, c.colourType);
            const auto expected = c.expected;
            const RgbaImage want = ImageFrom(8, 6, [&](int x, int y) { return FromColour(expected(frame, x, y)); });
            EXPECT_EQ(CompareImages(png.image, want), "") << "frame " << frame;
        }
    }
}

// A still PNG is one frame, whatever the format; BMP and PNG files keep its
// alpha, as the library saves them.
TEST_F(ZovaPngTest, FramesOfAStillPngWithAlphaKeepItsAlpha) {
    const std::string png = AlphaPngFile();
    ASSERT_EQ(Run({"frames", png, PathOf("as-png"), "--format", "png"}).status, 0);
    ASSERT_EQ(Run({"frames", png, PathOf("as-bmp")}).status, 0);
    EXPECT_EQ(ReadText(FileOf("as-png/frames.txt")), "frame-000.png 0\n");
    ExpectPngFile(FileOf("as-png/frame-000.png"), kColourTypeRgba, AlphaPngImage());
    const AlphaBmp bmp = ReadAlphaBmpFile(FileOf("as-bmp/frame-000.bmp"));
    ASSERT_TRUE(bmp.valid()) << "a BMP file with alpha";
    const uint8_t* seeThrough = bmp.at(4, 1);
    EXPECT_EQ((Rgba{seeThrough[2], seeThrough[1], seeThrough[0], seeThrough[3]}), AlphaPngExpected(4, 1));
}

// The sheet as a PNG file holds the pixels of the same sheet as a BMP file.
TEST_F(ZovaPngTest, SheetAsPngIsTheSheetAsBmp) {
    const std::string gif = ThreeFrameGifFile();
    const ToolRun png = Run({"sheet", gif, PathOf("sheet.png"), "--transparent", "corner", "--scale", "2"});
    ASSERT_EQ(png.status, 0) << png.err;
    EXPECT_EQ(png.out, "wrote " + PathOf("sheet.png") + " (3 frames in 2 columns and 2 rows, 44x36 pixels)\n");
    ASSERT_EQ(Run({"sheet", gif, PathOf("sheet.bmp"), "--transparent", "corner", "--scale", "2"}).status, 0);
    const PixelImage bmp = ReadPicture(FileOf("sheet.bmp"));
    ASSERT_TRUE(bmp.loaded());
    ExpectPngFile(FileOf("sheet.png"), kColourTypeRgb, LoadedPixels(FileOf("sheet.png"), 0));
    EXPECT_EQ(CompareImages(DecodePngFile(FileOf("sheet.png")).image,
                            ImageFrom(bmp.size.cx, bmp.size.cy, [&](int x, int y) { return FromColour(bmp.at(x, y)); })),
              "");
}

Rgba Checker(int cellX, int cellY) {
    return FromColour((cellX / zova::cli::kCheckerSquare + cellY / zova::cli::kCheckerSquare) % 2
                          ? zova::cli::kCheckerDark
                          : zova::cli::kCheckerLight);
}

// `over` blended onto the opaque `under`, source over, straight colours.
Rgba Blended(Rgba over, Rgba under) {
    Rgba out{0, 0, 0, 255};
    for (size_t channel = 0; channel < 3; ++channel)
        out[channel] = static_cast<uint8_t>((over[channel] * over[3] + under[channel] * (255 - over[3]) + 127) / 255);
    return out;
}

// A PNG picture with alpha needs no option: the checkerboard shows through
// as much as each pixel lets it, at any scale, and wherever an animated
// PNG's frame is transparent.
TEST_F(ZovaPngTest, SheetBlendsPngPicturesWithAlphaOverTheCheckerboard) {
    for (const int scale : {1, 3}) {
        SCOPED_TRACE("scale " + std::to_string(scale));
        const ToolRun run = Run({"sheet", AlphaPngFile(), PathOf("sheet.png"), "--scale", std::to_string(scale)});
        ASSERT_EQ(run.status, 0) << run.err;
        const DecodedPng sheet = DecodePngFile(FileOf("sheet.png"));
        ASSERT_TRUE(sheet.decoded) << sheet.problem;
        const int width = kAlphaPngWidth * scale;
        const int height = kAlphaPngHeight * scale;
        ASSERT_EQ(sheet.image.width, static_cast<uint32_t>(width + 2 * kGap));
        RgbaImage cell(width, height, kClear);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) cell.set(x, y, sheet.image.at(kGap + x, kGap + y));
        EXPECT_EQ(CompareWithin(cell, ImageFrom(width, height, [scale](int x, int y) {
                                    return Blended(AlphaPngExpected(x / scale, y / scale), Checker(x, y));
                                }),
                                1),
                  "");
        EXPECT_EQ(sheet.image.at(0, 0), FromColour(zova::cli::kSheetBackground));
    }

    const ToolRun animated = Run({"sheet", ThreeFrameApngFile(), PathOf("frames.png"), "--columns", "3"});
    ASSERT_EQ(animated.status, 0) << animated.err;
    const DecodedPng sheet = DecodePngFile(FileOf("frames.png"));
    ASSERT_TRUE(sheet.decoded) << sheet.problem;
    for (int frame = 0; frame < 3; ++frame) {
        RgbaImage cell(kApngWidth, kApngHeight, kClear);
        const int left = kGap + frame * (kApngWidth + kGap);
        for (int y = 0; y < kApngHeight; ++y)
            for (int x = 0; x < kApngWidth; ++x) cell.set(x, y, sheet.image.at(left + x, kGap + y));
        EXPECT_EQ(CompareWithin(cell, ImageFrom(kApngWidth, kApngHeight, [frame](int x, int y) {
                                    return Blended(ThreeFrameApngExpected(frame, x, y), Checker(x, y));
                                }),
                                1),
                  "")
            << "frame " << frame;
    }
}

// The shipped marble, as the demo shows it: the checkerboard whole around
// it, through its glass in part, and not at all under its glint.
TEST_F(ZovaPngTest, TheSampleMarbleShowsTheCheckerboardThroughItsGlass) {
    const ToolRun run = Run({"sheet", ZOVA_SAMPLES_DIR "/marble.png", PathOf("marble.png"), "--scale", "4"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "wrote " + PathOf("marble.png") + " (1 frame in 1 column and 1 row, 200x200 pixels)\n");
    const DecodedPng sheet = DecodePngFile(FileOf("marble.png"));
    ASSERT_TRUE(sheet.decoded) << sheet.problem;
    const RgbaImage marble = LoadedPixels(ZOVA_SAMPLES_DIR "/marble.png", 0);
    ASSERT_EQ(marble.width, 48u);
    const auto cellAt = [&](int x, int y) { return sheet.image.at(kGap + x, kGap + y); };
    const auto pixelOf = [&](int x, int y) { return marble.at(x / 4, y / 4); };
    // A transparent corner, a pixel of glass and the glint, each with the
    // light and the dark square behind it.
    for (const POINT at : {POINT{1, 1}, POINT{9, 1}, POINT{88, 84}, POINT{88, 92}, POINT{64, 62}}) {
        const Rgba want = Blended(pixelOf(at.x, at.y), Checker(at.x, at.y));
        const Rgba have = cellAt(at.x, at.y);
        for (size_t channel = 0; channel < 3; ++channel)
            EXPECT_LE(std::abs(have[channel] - want[channel]), 1) << at.x << "," << at.y << ": have "
                                                                  << RgbaText(have) << ", want " << RgbaText(want);
    }
    EXPECT_EQ(pixelOf(1, 1)[3], 0);
    EXPECT_GT(pixelOf(88, 84)[3], 0) << "glass";
    EXPECT_LT(pixelOf(88, 84)[3], 200) << "glass that lets the checkerboard through";
    EXPECT_EQ(cellAt(1, 1), Checker(1, 1));
    EXPECT_EQ(cellAt(9, 1), Checker(9, 1));
}

// The library draws a picture with alpha blended and keys out no colour of
// it: a sheet with a colour left out cannot be made of it, and none is.
TEST_F(ZovaPngTest, SheetRefusesToKeyOutAColourOfAPictureWithAlpha) {
    const std::string png = AlphaPngFile();
    const ToolRun run = Run({"sheet", png, PathOf("sheet.png"), "--transparent", "corner"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "zova: " + png +
                           ": the picture carries its own transparency (alpha), so --transparent cannot leave out a "
                           "colour of it; leave --transparent out to see it over the checkerboard\n");
    EXPECT_FALSE(std::filesystem::exists(FileOf("sheet.png")));
}

// A path as a JSON string holds it: Windows paths have backslashes.
std::string JsonPath(const std::string& path) {
    std::string escaped;
    for (char c : path) {
        if (c == '\\') escaped += '\\';
        escaped += c;
    }
    return escaped;
}

// Type 3 and its name; an animated PNG's frames, delays and plays (the loop
// count, 0 forever, as a GIF's), a still PNG's no loop count at all; alpha
// as the library loaded the picture.
TEST_F(ZovaPngTest, InfoDescribesStillAndAnimatedPngPictures) {
    const std::string alpha = AlphaPngFile();
    const std::string animated = ThreeFrameApngFile();
    WriteFileBytes(FileOf("opaque.png"),
                   PngFile(ImageFrom(3, 2, [](int x, int y) { return FromColour(SmallBmpColour(x, y)); }), false));
    // Opaque frames of an RGBA file: alpha all the same, as the file declares it.
    const RgbaImage red(4, 4, {255, 0, 0, 255});
    const RgbaImage blue(2, 2, {0, 0, 255, 255});
    WriteFileBytes(FileOf("forever.png"), ApngFile(4, 4, {{red, 0, 0, 3, 100}, {blue, 1, 1, 7, 100}}, 0));
    // An animated PNG of one frame is a still picture of it, with no loop count.
    RgbaImage holed = red;
    holed.set(1, 1, kClear);
    WriteFileBytes(FileOf("single.png"), ApngFile(4, 4, std::vector<ApngFrame>{ApngFrame{holed}}, 5));
    const std::string opaque = PathOf("opaque.png");
    const std::string forever = PathOf("forever.png");
    const std::string single = PathOf("single.png");

    const ToolRun run = Run({"info", alpha, opaque, animated, forever, single});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out,
              alpha + ": PNG (type 3), 6x4, still (1 frame), total 0 ms, with alpha\n" +
              opaque + ": PNG (type 3), 3x2, still (1 frame), total 0 ms\n" +
              animated + ": PNG (type 3), 8x6, 3 frames, delays 100 200 50 ms, total 350 ms, loop count 3, with alpha\n" +
              forever + ": PNG (type 3), 4x4, 2 frames, delays 30 70 ms, total 100 ms, loop count 0 (forever), with alpha\n" +
              single + ": PNG (type 3), 4x4, still (1 frame), total 0 ms, with alpha\n");

    const ToolRun json = Run({"info", "--json-lines", animated, opaque});
    EXPECT_EQ(json.status, 0) << json.err;
    EXPECT_EQ(json.out, "{\"file\":\"" + JsonPath(animated) +
                            "\",\"type\":3,\"typeName\":\"PNG\",\"width\":8,\"height\":6,\"frames\":3,"
                            "\"animated\":true,\"delays\":[100,200,50],\"duration\":350,\"loopCount\":3,"
                            "\"alpha\":true}\n"
                            "{\"file\":\"" + JsonPath(opaque) +
                            "\",\"type\":3,\"typeName\":\"PNG\",\"width\":3,\"height\":2,\"frames\":1,"
                            "\"animated\":false,\"delays\":[],\"duration\":0,\"loopCount\":-1,\"alpha\":false}\n");
}

// In process, the bytes as standard input: PNG told by its signature.
TEST_F(ZovaPngTest, InfoReadsAPngFromStandardInput) {
    const std::vector<uint8_t> bytes = ThreeFrameApng();
    std::istringstream in(std::string(bytes.begin(), bytes.end()));
    std::ostringstream out, err;
    zova::cli::Console console{out, err, false, &in};
    EXPECT_EQ(zova::cli::RunZova({"info", "-"}, console), 0) << err.str();
    EXPECT_EQ(out.str(), "-: PNG (type 3), 8x6, 3 frames, delays 100 200 50 ms, total 350 ms, loop count 3, with alpha\n");
}

// The library loads by the name: PNG bytes under a GIF name fail as a GIF,
// and the complaint says what the content is. (Damaged past the signature:
// on Windows the GIF load's fallback, the system's picture loader, decodes
// a whole PNG file.)
TEST_F(ZovaPngTest, AFailedLoadSaysWhenTheContentIsPng) {
    std::vector<uint8_t> damaged = PngFile(AlphaPngImage());
    damaged.resize(20);
    WriteFileBytes(FileOf("picture.gif"), damaged);
    const std::string misnamed = PathOf("picture.gif");
    const ToolRun run = Run({"info", misnamed});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "zova: " + misnamed +
                           ": could not be decoded as a GIF picture: the file is not a GIF picture the library can "
                           "decode (PNG content in a .gif name)\n");
    const ToolRun json = Run({"info", "--json", misnamed});
    EXPECT_NE(json.out.find("(PNG content in a .gif name)\"}"), std::string::npos) << json.out;
    // A PNG name whose content is no picture at all says nothing more.
    WriteFileBytes(FileOf("text.png"), {'h', 'e', 'l', 'l', 'o'});
    EXPECT_EQ(Run({"info", PathOf("text.png")}).err,
              "zova: " + PathOf("text.png") +
                  ": could not be decoded as a PNG picture: the file is not a PNG picture the library can decode\n");
}

}  // namespace
}  // namespace zova::test
