// zova sheet: every frame in a grid on one picture, read back pixel by pixel.
//
// The layout the tests rely on: cells 4 pixels apart and 4 from the edge on
// dark grey (64, 64, 64); transparent pixels show a checkerboard of 8-pixel
// squares, white and (204, 204, 204), starting white at each cell's top left.
#include <gtest/gtest.h>

#include "cli_fixtures.h"

namespace zova::test {
namespace {

constexpr COLORREF kBackground = RGB(64, 64, 64);
constexpr COLORREF kCheckerLight = RGB(255, 255, 255);
constexpr COLORREF kCheckerDark = RGB(204, 204, 204);
constexpr int kGap = 4;

COLORREF Checker(int cellX, int cellY) { return (cellX / 8 + cellY / 8) % 2 ? kCheckerDark : kCheckerLight; }

class ZovaSheetTest : public ZovaCommandTest {
protected:
    // Runs the sheet command on the three-frame animation and reads the sheet back.
    PixelImage SheetOf(std::vector<std::string> options) {
        std::vector<std::string> arguments{"sheet", ThreeFrameGifFile(), PathOf("sheet.bmp")};
        arguments.insert(arguments.end(), options.begin(), options.end());
        const ToolRun run = Run(arguments);
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.err, "");
        lastOut_ = run.out;
        return ReadPicture(FileOf("sheet.bmp"));
    }
    std::string lastOut_;
};

// Compares one cell of a sheet with what is expected at each of its pixels.
void ExpectCell(const PixelImage& sheet, POINT origin, SIZE cell, const std::function<COLORREF(int, int)>& want,
                const std::string& what) {
    for (int y = 0; y < cell.cy; ++y) {
        for (int x = 0; x < cell.cx; ++x) {
            const COLORREF have = sheet.at(origin.x + x, origin.y + y);
            EXPECT_EQ(have, want(x, y)) << what << " at " << x << "," << y << ": have " << ColourText(have)
                                        << ", want " << ColourText(want(x, y));
        }
    }
}

TEST_F(ZovaSheetTest, OpaqueFramesInANearlySquareGrid) {
    const PixelImage sheet = SheetOf({});
    ASSERT_TRUE(sheet.loaded());
    // Three frames of 8x6: two columns, two rows.
    ASSERT_EQ(sheet.size.cx, 2 * (8 + kGap) + kGap);
    ASSERT_EQ(sheet.size.cy, 2 * (6 + kGap) + kGap);
    EXPECT_EQ(lastOut_, "wrote " + PathOf("sheet.bmp") + " (3 frames in 2 columns and 2 rows, 28x24 pixels)\n");
    const POINT origins[] = {{4, 4}, {16, 4}, {4, 14}};
    for (int frame = 0; frame < 3; ++frame) {
        ExpectCell(sheet, origins[frame], {8, 6}, [&](int x, int y) { return ThreeFrameExpected(frame, x, y); },
                   "frame " + std::to_string(frame));
    }
    EXPECT_EQ(sheet.at(0, 0), kBackground);
    EXPECT_EQ(sheet.at(12, 5), kBackground);   // between the columns
    EXPECT_EQ(sheet.at(5, 11), kBackground);   // between the rows
    EXPECT_EQ(sheet.at(20, 17), kBackground);  // the fourth cell has no frame
    EXPECT_EQ(sheet.at(27, 23), kBackground);
}

TEST_F(ZovaSheetTest, ColumnsAreCappedAtTheFrameCount) {
    for (const char* columns : {"3", "9"}) {
        const PixelImage sheet = SheetOf({"--columns", columns});
        ASSERT_TRUE(sheet.loaded());
        EXPECT_EQ(sheet.size.cx, 3 * (8 + kGap) + kGap) << columns;
        EXPECT_EQ(sheet.size.cy, 6 + 2 * kGap) << columns;
        ExpectCell(sheet, {28, 4}, {8, 6}, [](int x, int y) { return ThreeFrameExpected(2, x, y); }, "frame 2");
    }
}

TEST_F(ZovaSheetTest, ScaleRepeatsPixels) {
    const PixelImage sheet = SheetOf({"--scale", "2", "--columns", "1"});
    ASSERT_TRUE(sheet.loaded());
    ASSERT_EQ(sheet.size.cx, 16 + 2 * kGap);
    ASSERT_EQ(sheet.size.cy, 3 * (12 + kGap) + kGap);
    for (int frame = 0; frame < 3; ++frame) {
        ExpectCell(sheet, {4, 4 + 16 * frame}, {16, 12},
                   [&](int x, int y) { return ThreeFrameExpected(frame, x / 2, y / 2); },
                   "frame " + std::to_string(frame));
    }
}

TEST_F(ZovaSheetTest, CornerTransparencyShowsTheCheckerboardWhereTheTopLeftColourWas) {
    const PixelImage sheet = SheetOf({"--transparent", "corner"});
    ASSERT_TRUE(sheet.loaded());
    const POINT origins[] = {{4, 4}, {16, 4}, {4, 14}};
    for (int frame = 0; frame < 3; ++frame) {
        ExpectCell(sheet, origins[frame], {8, 6},
                   [&](int x, int y) {
                       const COLORREF colour = ThreeFrameExpected(frame, x, y);
                       return colour == kRed ? Checker(x, y) : colour;
                   },
                   "frame " + std::to_string(frame));
    }
    EXPECT_EQ(sheet.at(0, 0), kBackground);
}

// Scaled first, then drawn without the transparent colour: the checkerboard
// keeps its own 8-pixel squares at any scale.
TEST_F(ZovaSheetTest, ScaleAndTransparencyTogether) {
    const PixelImage sheet = SheetOf({"--transparent", "corner", "--scale", "2", "--columns", "3"});
    ASSERT_TRUE(sheet.loaded());
    ASSERT_EQ(sheet.size.cx, 3 * (16 + kGap) + kGap);
    ASSERT_EQ(sheet.size.cy, 12 + 2 * kGap);
    for (int frame = 0; frame < 3; ++frame) {
        ExpectCell(sheet, {4 + 20 * frame, 4}, {16, 12},
                   [&](int x, int y) {
                       const COLORREF colour = ThreeFrameExpected(frame, x / 2, y / 2);
                       return colour == kRed ? Checker(x, y) : colour;
                   },
                   "frame " + std::to_string(frame));
    }
}

TEST_F(ZovaSheetTest, AGivenColourIsLeftOut) {
    for (const char* colour : {"00FF00", "#00ff00"}) {
        const PixelImage sheet = SheetOf({"--transparent", colour, "--columns", "3"});
        ASSERT_TRUE(sheet.loaded());
        for (int frame = 0; frame < 3; ++frame) {
            ExpectCell(sheet, {4 + 12 * frame, 4}, {8, 6},
                       [&](int x, int y) {
                           const COLORREF expected = ThreeFrameExpected(frame, x, y);
                           return expected == kGreen ? Checker(x, y) : expected;
                       },
                       std::string(colour) + " frame " + std::to_string(frame));
        }
    }
}

TEST_F(ZovaSheetTest, AStillPictureIsASheetOfOne) {
    const ToolRun run = Run({"sheet", SmallBmpFile(), PathOf("one.jpg"), "--scale", "0.5"});
    ASSERT_EQ(run.status, 0) << run.err;
    const PixelImage sheet = ReadPicture(FileOf("one.jpg"));
    ASSERT_TRUE(sheet.loaded());
    // 5x3 at half size rounds to 3x2 (never below one pixel).
    EXPECT_EQ(sheet.size.cx, 3 + 2 * kGap);
    EXPECT_EQ(sheet.size.cy, 2 + 2 * kGap);
}

TEST_F(ZovaSheetTest, ASheetTooLargeToMakeIsRefusedInPlainWords) {
    WriteBmp(FileOf("wide.bmp"), 480, 1, [](int, int) { return RGB(9, 9, 9); });
    const ToolRun run = Run({"sheet", PathOf("wide.bmp"), PathOf("huge.bmp"), "--scale", "64"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "zova: " + PathOf("wide.bmp") +
                           ": the sheet would be 30728x72 pixels, more than can be made; try a smaller --scale or "
                           "other --columns\n");
    EXPECT_FALSE(std::filesystem::exists(FileOf("huge.bmp")));
}

// The shipped animation: a ball over a sky that is its background colour.
// With the corner colour left out, each cell shows its own ball on the
// checkerboard and no trace of the ball before it (disposal method 2).
TEST_F(ZovaSheetTest, TheSampleAnimationShowsOneBallACell) {
    const ToolRun run =
        Run({"sheet", ZOVA_SAMPLES_DIR "/bouncing-ball.gif", PathOf("ball.bmp"), "--transparent", "corner"});
    ASSERT_EQ(run.status, 0) << run.err;
    const PixelImage sheet = ReadPicture(FileOf("ball.bmp"));
    ASSERT_TRUE(sheet.loaded());
    ASSERT_EQ(sheet.size.cx, 3 * (96 + kGap) + kGap);
    ASSERT_EQ(sheet.size.cy, 3 * (64 + kGap) + kGap);
    const COLORREF ball = RGB(214, 48, 49);
    const auto cellOrigin = [](int frame) { return POINT{4 + 100 * (frame % 3), 4 + 68 * (frame / 3)}; };
    EXPECT_EQ(sheet.at(cellOrigin(0).x + 14, cellOrigin(0).y + 47), ball);  // frame 0: the ball's centre
    EXPECT_EQ(sheet.at(cellOrigin(3).x + 43, cellOrigin(3).y + 18), ball);  // frame 3: at the top
    EXPECT_EQ(sheet.at(cellOrigin(7).x + 82, cellOrigin(7).y + 47), ball);  // frame 7: landed
    EXPECT_EQ(sheet.at(cellOrigin(1).x + 14, cellOrigin(1).y + 47), kCheckerLight);  // frame 0's ball is gone
    EXPECT_EQ(sheet.at(cellOrigin(5).x, cellOrigin(5).y), kCheckerLight);
    EXPECT_EQ(sheet.at(cellOrigin(5).x + 8, cellOrigin(5).y), kCheckerDark);
    EXPECT_EQ(sheet.at(cellOrigin(8).x + 50, cellOrigin(8).y + 30), kBackground);  // no ninth frame
}

}  // namespace
}  // namespace zova::test
