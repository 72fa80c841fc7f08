// --alpha: frames with real transparency (ZOVA_LOAD_ALPHA). info says so,
// frames writes BMP files with their alpha and JPEG files laid over black,
// sheet blends the frames over its checkerboard. Every file read back.
#include <gtest/gtest.h>

#include <array>

#include "alpha_bmp_reader.h"
#include "cli_fixtures.h"

namespace zova::test {
namespace {

constexpr int kWidth = 8;
constexpr int kHeight = 6;
constexpr COLORREF kBackground = RGB(64, 64, 64);
constexpr COLORREF kCheckerLight = RGB(255, 255, 255);
constexpr COLORREF kCheckerDark = RGB(204, 204, 204);

COLORREF Checker(int cellX, int cellY) { return (cellX / 8 + cellY / 8) % 2 ? kCheckerDark : kCheckerLight; }

// Blue, green, red, alpha of the expected pixel, straight; colour 0 where
// there is no pixel.
std::array<uint8_t, 4> AlphaPixel(COLORREF colour) {
    if (colour == kNoPixel) return {0, 0, 0, 0};
    return {GetBValue(colour), GetGValue(colour), GetRValue(colour), 255};
}

class ZovaAlphaTest : public ZovaCommandTest {
protected:
    std::string HalfCoveredFile() { return HalfCoveredGifFile(); }
};

TEST_F(ZovaAlphaTest, InfoSaysWhetherThePictureHasAlpha) {
    const std::string gif = HalfCoveredFile();
    const std::string bmp = SmallBmpFile();
    const std::string gifLine = gif + ": GIF (type 2), 8x6, 2 frames, delays 100 200 ms, total 300 ms, no loop count "
                                      "(plays once)";
    const std::string bmpLine = bmp + ": BMP (type 0), 5x3, still (1 frame), total 0 ms";
    const ToolRun plain = Run({"info", gif, bmp});
    EXPECT_EQ(plain.status, 0) << plain.err;
    EXPECT_EQ(plain.out, gifLine + "\n" + bmpLine + "\n") << "no word of alpha where there is none";
    for (const std::string composition : {"", "--standard"}) {
        std::vector<std::string> arguments{"info", "--alpha", gif, bmp};
        if (!composition.empty()) arguments.push_back(composition);
        const ToolRun withAlpha = Run(arguments);
        EXPECT_EQ(withAlpha.status, 0) << withAlpha.err;
        EXPECT_EQ(withAlpha.out, gifLine + ", with alpha\n" + bmpLine + "\n") << "a BMP picture has none";
    }
    const ToolRun json = Run({"info", "--json-lines", "--alpha", gif, bmp});
    EXPECT_EQ(json.status, 0) << json.err;
    EXPECT_NE(json.out.find("\"loopCount\":-1,\"alpha\":true}\n{"), std::string::npos) << json.out;
    EXPECT_NE(json.out.find("\"loopCount\":-1,\"alpha\":false}\n"), std::string::npos) << json.out;
    const ToolRun jsonPlain = Run({"info", "--json", gif});
    EXPECT_NE(jsonPlain.out.find("\"alpha\":false}"), std::string::npos) << jsonPlain.out;
}

// BMP files with their alpha, as the library saves a frame: transparent
// (alpha 0, colour 0) exactly where the frame has no pixel, in either
// composition, and frames.txt as always.
TEST_F(ZovaAlphaTest, FramesWritesBmpFilesWithTheirAlpha) {
    const std::string gif = HalfCoveredFile();
    for (const std::vector<std::string>& options : {std::vector<std::string>{"--alpha"}, {"--alpha", "--standard"}}) {
        std::vector<std::string> arguments{"frames", gif, PathOf("frames"), "--format", "bmp"};
        arguments.insert(arguments.end(), options.begin(), options.end());
        SCOPED_TRACE(options.back());
        const ToolRun run = Run(arguments);
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.out, "wrote 2 frames and frames.txt to " + PathOf("frames") + "\n");
        EXPECT_EQ(ReadText(FileOf("frames/frames.txt")), "frame-000.bmp 100\nframe-001.bmp 200\n");
        for (int frame = 0; frame < 2; ++frame) {
            const AlphaBmp saved = ReadAlphaBmpFile(FileOf("frames/frame-00" + std::to_string(frame) + ".bmp"));
            ASSERT_TRUE(saved.valid()) << "frame " << frame << " is a BMP file with alpha";
            EXPECT_EQ(saved.headerSize, 124u);
            ASSERT_EQ(saved.width, kWidth);
            ASSERT_EQ(saved.height, kHeight);
            for (int y = 0; y < kHeight; ++y)
                for (int x = 0; x < kWidth; ++x) {
                    const std::array<uint8_t, 4> want = AlphaPixel(HalfCoveredExpected(frame, x, y));
                    const uint8_t* have = saved.at(x, y);
                    EXPECT_EQ((std::array<uint8_t, 4>{have[0], have[1], have[2], have[3]}), want)
                        << "frame " << frame << " at " << x << "," << y;
                }
        }
    }
}

// JPEG holds no alpha: the frames are laid over black, which is what the
// library's own frames show where no image reached, so the files are the
// ones written without --alpha.
TEST_F(ZovaAlphaTest, FramesAsJpegAreLaidOverBlack) {
    const std::string gif = HalfCoveredFile();
    ASSERT_EQ(Run({"frames", gif, PathOf("with"), "--alpha", "--format", "jpg"}).status, 0);
    ASSERT_EQ(Run({"frames", gif, PathOf("without"), "--format", "jpg"}).status, 0);
    EXPECT_EQ(FolderNames(FileOf("with")), (std::vector<std::string>{"frame-000.jpg", "frame-001.jpg", "frames.txt"}));
    for (const char* name : {"frame-000.jpg", "frame-001.jpg"}) {
        const std::vector<uint8_t> with = ReadFileBytes(FileOf(std::string("with/") + name));
        ASSERT_FALSE(with.empty()) << name;
        EXPECT_EQ(with, ReadFileBytes(FileOf(std::string("without/") + name))) << name;
    }
    const PixelImage frame = ReadPicture(FileOf("with/frame-001.jpg"));
    ASSERT_TRUE(frame.loaded());
    const COLORREF corner = frame.at(7, 5);
    EXPECT_LE(GetRValue(corner) + GetGValue(corner) + GetBValue(corner), 24) << ColourText(corner) << ": black";
}

// A picture without alpha, and a GIF whose frames cover the whole screen,
// come out as they would without --alpha.
TEST_F(ZovaAlphaTest, FramesOfPicturesWithoutTransparencyAreUnchanged) {
    ASSERT_EQ(Run({"frames", SmallBmpFile(), PathOf("with"), "--alpha"}).status, 0);
    ASSERT_EQ(Run({"frames", SmallBmpFile(), PathOf("without")}).status, 0);
    EXPECT_EQ(ReadFileBytes(FileOf("with/frame-000.bmp")), ReadFileBytes(FileOf("without/frame-000.bmp")));

    ASSERT_EQ(Run({"frames", ThreeFrameGifFile(), PathOf("covered"), "--alpha"}).status, 0);
    for (int frame = 0; frame < 3; ++frame) {
        const AlphaBmp saved = ReadAlphaBmpFile(FileOf("covered/frame-00" + std::to_string(frame) + ".bmp"));
        ASSERT_TRUE(saved.valid()) << frame;
        for (int y = 0; y < kThreeFrameHeight; ++y)
            for (int x = 0; x < kThreeFrameWidth; ++x) {
                const std::array<uint8_t, 4> want = AlphaPixel(ThreeFrameExpected(frame, x, y));
                const uint8_t* have = saved.at(x, y);
                EXPECT_EQ((std::array<uint8_t, 4>{have[0], have[1], have[2], have[3]}), want)
                    << "frame " << frame << " at " << x << "," << y;
            }
    }
}

// The checkerboard shows through wherever a frame has no pixel, at any
// scale; the frames' own colours are drawn whole, none keyed out.
TEST_F(ZovaAlphaTest, SheetBlendsTheFramesOverTheCheckerboard) {
    const std::string gif = HalfCoveredFile();
    for (const int scale : {1, 2}) {
        SCOPED_TRACE(scale);
        const ToolRun run =
            Run({"sheet", gif, PathOf("sheet.bmp"), "--alpha", "--columns", "2", "--scale", std::to_string(scale)});
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.err, "");
        const PixelImage sheet = ReadPicture(FileOf("sheet.bmp"));
        ASSERT_TRUE(sheet.loaded());
        const SIZE cell{kWidth * scale, kHeight * scale};
        ASSERT_EQ(sheet.size.cx, 2 * cell.cx + 3 * 4);
        ASSERT_EQ(sheet.size.cy, cell.cy + 2 * 4);
        for (int frame = 0; frame < 2; ++frame) {
            const POINT origin{4 + frame * (cell.cx + 4), 4};
            for (int y = 0; y < cell.cy; ++y)
                for (int x = 0; x < cell.cx; ++x) {
                    const COLORREF frameColour = HalfCoveredExpected(frame, x / scale, y / scale);
                    const COLORREF want = frameColour == kNoPixel ? Checker(x, y) : frameColour;
                    const COLORREF have = sheet.at(origin.x + x, origin.y + y);
                    EXPECT_EQ(have, want) << "frame " << frame << " at " << x << "," << y << ": have "
                                          << ColourText(have) << ", want " << ColourText(want);
                }
        }
        EXPECT_EQ(sheet.at(0, 0), kBackground);
    }
}

TEST_F(ZovaAlphaTest, SheetRefusesAlphaWithAKeyColour) {
    const ToolRun run = Run({"sheet", HalfCoveredFile(), PathOf("sheet.bmp"), "--alpha", "--transparent", "corner"});
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find("--transparent and --alpha cannot be used together"), std::string::npos) << run.err;
    EXPECT_FALSE(std::filesystem::exists(FileOf("sheet.bmp")));
}

// The shipped animation composed as browsers show it: the sky is no pixel,
// so each cell shows its own ball on the checkerboard.
TEST_F(ZovaAlphaTest, TheSampleAnimationShowsOneBallACellOnTheCheckerboard) {
    const ToolRun run =
        Run({"sheet", ZOVA_SAMPLES_DIR "/bouncing-ball.gif", PathOf("ball.bmp"), "--alpha", "--standard"});
    ASSERT_EQ(run.status, 0) << run.err;
    const PixelImage sheet = ReadPicture(FileOf("ball.bmp"));
    ASSERT_TRUE(sheet.loaded());
    ASSERT_EQ(sheet.size.cx, 3 * (96 + 4) + 4);
    const COLORREF ball = RGB(214, 48, 49);
    const auto cellOrigin = [](int frame) { return POINT{4 + 100 * (frame % 3), 4 + 68 * (frame / 3)}; };
    EXPECT_EQ(sheet.at(cellOrigin(0).x + 14, cellOrigin(0).y + 47), ball);
    EXPECT_EQ(sheet.at(cellOrigin(3).x + 43, cellOrigin(3).y + 18), ball);
    EXPECT_EQ(sheet.at(cellOrigin(1).x + 14, cellOrigin(1).y + 47), kCheckerLight);  // frame 0's ball is gone
    EXPECT_EQ(sheet.at(cellOrigin(5).x, cellOrigin(5).y), kCheckerLight);
    EXPECT_EQ(sheet.at(cellOrigin(5).x + 8, cellOrigin(5).y), kCheckerDark);
}

}  // namespace
}  // namespace zova::test
