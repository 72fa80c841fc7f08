// The zova command's loop counts, a picture read from standard input, and
// frames and sheets composed the standard way (--standard).
#include <gtest/gtest.h>

#include <sstream>

#include "cli.h"
#include "cli_fixtures.h"
#include "screen_colour.h"
#include "sheet_layout.h"

namespace zova::test {
namespace {

using ZovaStandardTest = ZovaCommandTest;

// 6x4: a green background image over the left half only (disposal 1), then
// a red 2x2 sprite of disposal 2 at (0, 0) and at (4, 2), looping forever.
std::vector<uint8_t> SpriteGif() {
    const GifPalette palette{{255, 0, 0}, {0, 255, 0}};
    GifWriter writer;
    writer.Header(6, 4, palette).LoopCount(0);
    GifImage background;
    background.width = 3;
    background.height = 4;
    background.pixels = FilledIndices(3, 4, 1);
    writer.GraphicControl(1, false, 10).Image(background);
    for (const auto& [left, top] : {std::pair{0, 0}, std::pair{4, 2}}) {
        GifImage sprite;
        sprite.left = left;
        sprite.top = top;
        sprite.width = 2;
        sprite.height = 2;
        sprite.pixels = FilledIndices(2, 2, 0);
        writer.GraphicControl(2, false, 10).Image(sprite);
    }
    return writer.Trailer().bytes();
}

TEST_F(ZovaStandardTest, InfoTellsTheLoopCount) {
    WriteFileBytes(FileOf("sprite.gif"), SpriteGif());
    const ToolRun line = Run({"info", PathOf("sprite.gif")});
    EXPECT_EQ(line.status, 0) << line.err;
    EXPECT_NE(line.out.find(", loop count 0 (forever)\n"), std::string::npos) << line.out;
    const ToolRun json = Run({"info", "--json", PathOf("sprite.gif")});
    EXPECT_NE(json.out.find(",\"loopCount\":0,\"alpha\":false}"), std::string::npos) << json.out;
}

// In process, with the bytes as standard input: the same facts as the file.
TEST_F(ZovaStandardTest, InfoReadsStandardInput) {
    const std::vector<uint8_t> bytes = SpriteGif();
    std::istringstream in(std::string(bytes.begin(), bytes.end()));
    std::ostringstream out, err;
    zova::cli::Console console{out, err, false, &in};
    EXPECT_EQ(zova::cli::RunZova({"info", "-"}, console), 0) << err.str();
    EXPECT_EQ(out.str(), "-: GIF (type 2), 6x4, 3 frames, delays 100 100 100 ms, total 300 ms, loop count 0 (forever)\n");

    std::istringstream text("hello");
    std::ostringstream out2, err2;
    zova::cli::Console notPicture{out2, err2, false, &text};
    EXPECT_EQ(zova::cli::RunZova({"info", "-"}, notPicture), 1);
    EXPECT_NE(err2.str().find("not a picture"), std::string::npos) << err2.str();

    std::ostringstream out3, err3;
    zova::cli::Console noInput{out3, err3, false};
    EXPECT_EQ(zova::cli::RunZova({"info", "-"}, noInput), 1);
}

TEST_F(ZovaStandardTest, FramesComposeTheStandardWay) {
    WriteFileBytes(FileOf("sprite.gif"), SpriteGif());
    const ToolRun plain = Run({"frames", PathOf("sprite.gif"), PathOf("plain")});
    const ToolRun standard = Run({"frames", PathOf("sprite.gif"), PathOf("standard"), "--standard"});
    ASSERT_EQ(plain.status, 0) << plain.err;
    ASSERT_EQ(standard.status, 0) << standard.err;
    // Frame 2: the first sprite's rectangle is cleared to no pixel, drawn in
    // the picture's transparent colour; the library's own rule puts a
    // colour of the file back there (its background colour, red).
    const PixelImage library = ReadPicture(FileOf("plain") / "frame-002.bmp");
    const PixelImage browser = ReadPicture(FileOf("standard") / "frame-002.bmp");
    ASSERT_TRUE(library.loaded());
    ASSERT_TRUE(browser.loaded());
    EXPECT_EQ(library.at(1, 1), ScreenColour(kRed));
    EXPECT_EQ(browser.at(1, 1), browser.at(5, 0)) << "both no pixel";
    EXPECT_NE(browser.at(1, 1), ScreenColour(kGreen));
    EXPECT_EQ(browser.at(4, 2), ScreenColour(kRed));
}

TEST_F(ZovaStandardTest, SheetShowsNoPixelAsTheCheckerboard) {
    WriteFileBytes(FileOf("sprite.gif"), SpriteGif());
    const ToolRun run = Run({"sheet", PathOf("sprite.gif"), PathOf("sheet.bmp"), "--standard", "--columns", "3",
                             "--scale", "4"});
    ASSERT_EQ(run.status, 0) << run.err;
    const PixelImage sheet = ReadPicture(FileOf("sheet.bmp"));
    ASSERT_TRUE(sheet.loaded());
    // Cell 0 starts at (4, 4), 24x16: its right half (never drawn) is checkerboard.
    EXPECT_EQ(sheet.at(4 + 20, 4 + 1), ScreenColour(zova::cli::kCheckerLight));
    EXPECT_EQ(sheet.at(4 + 1, 4 + 1), ScreenColour(kGreen));
}

}  // namespace
}  // namespace zova::test
