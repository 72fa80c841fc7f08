// The command frees every picture, device context and bitmap it takes, on
// its paths of success and of failure alike. Run inside this process, so the
// process's GDI objects can be counted around each command.
#include <gtest/gtest.h>

#include <sstream>

#include "cli.h"
#include "cli_fixtures.h"

namespace zova::test {
namespace {

using ZovaGdiDisciplineTest = ZovaCommandTest;

// Runs each command through RunZova in this process and compares the GDI object count before and
// after it. The fixtures are written once and shared by the whole list.
TEST_F(ZovaGdiDisciplineTest, EveryCommandLeavesTheObjectCountAsItFoundIt) {
    if (RunningUnderWine()) GTEST_SKIP() << wine::kCountsNoGdiObjects;
    const std::string gif = ThreeFrameGifFile();
    const std::string bmp = SmallBmpFile();
    const std::string png = AlphaPngFile();
    const std::string apng = ThreeFrameApngFile();
    // A directory already holding the output's name makes writing that file fail. The entry inside
    // also keeps it from being removed as an empty directory.
    std::filesystem::create_directories(FileOf("blocked.bmp/inside"));
    std::filesystem::create_directories(FileOf("blocked.png/inside"));
    // Only the second frame's name is taken, so the frames command fails midway, with pictures and
    // bitmaps already in use.
    std::filesystem::create_directories(FileOf("frames-blocked/frame-001.bmp"));
    // The list mixes commands that succeed, ones that cannot read or write a file, and one with a
    // scale of 0. They run in this order in one folder, so a later command may meet an earlier
    // one's output.
    const std::vector<std::vector<std::string>> commands = {
        {"info", gif, bmp, PathOf("missing.gif")},
        {"info", "--json", gif},
        {"convert", gif, PathOf("out.bmp")},
        {"convert", gif, PathOf("out.jpg"), "--quality", "50"},
        {"convert", bmp, PathOf("blocked.bmp")},
        {"frames", gif, PathOf("frames")},
        {"frames", gif, PathOf("frames-jpg"), "--format", "jpg"},
        {"frames", gif, PathOf("frames-blocked")},
        {"frames", bmp, PathOf("frames-still")},
        {"sheet", gif, PathOf("sheet.bmp")},
        {"sheet", gif, PathOf("sheet-scaled.bmp"), "--scale", "3"},
        {"sheet", gif, PathOf("sheet-clear.jpg"), "--transparent", "corner", "--scale", "0.5"},
        {"sheet", bmp, PathOf("sheet-still.bmp"), "--transparent", "FFFFFF"},
        {"sheet", gif, PathOf("blocked.bmp")},
        {"sheet", gif, PathOf("sheet.bmp"), "--scale", "0"},
        {"info", "--alpha", "--json", gif, bmp},
        {"frames", gif, PathOf("frames-alpha"), "--alpha", "--standard"},
        {"frames", gif, PathOf("frames-alpha-jpg"), "--alpha", "--format", "jpg"},
        {"frames", gif, PathOf("frames-blocked"), "--alpha"},
        {"sheet", gif, PathOf("sheet-alpha.bmp"), "--alpha", "--scale", "2"},
        {"sheet", gif, PathOf("blocked.bmp"), "--alpha"},
        {"info", png, apng, "--json"},
        {"convert", png, PathOf("out.png")},
        {"convert", apng, PathOf("out-apng.jpg")},
        {"convert", gif, PathOf("out-gif.png"), "--alpha"},
        {"convert", png, PathOf("blocked.png")},
        {"frames", apng, PathOf("frames-png"), "--format", "png"},
        {"frames", gif, PathOf("frames-gif-png"), "--format", "png", "--alpha", "--standard"},
        {"frames", apng, PathOf("frames-apng-bmp")},
        {"sheet", apng, PathOf("sheet-apng.png"), "--scale", "2"},
        {"sheet", png, PathOf("sheet-keyed.png"), "--transparent", "corner"},
        {"sheet", gif, PathOf("blocked.png")},
    };
    for (const std::vector<std::string>& command : commands) {
        std::string line;
        for (const std::string& argument : command) line += argument + " ";
        std::ostringstream out;
        std::ostringstream err;
        zova::cli::Console console{out, err, true};  // a terminal: progress lines too
        // Counting anew before each command pins a leak on the command that caused it, and EXPECT
        // lets the rest still run. The status appears only in the message, because failing
        // commands are part of the list.
        const int objectsBefore = GdiObjectCount();
        const int status = zova::cli::RunZova(command, console);
        EXPECT_EQ(GdiObjectCount(), objectsBefore) << line << "(status " << status << ")\n" << err.str();
    }
}

// The console's third argument makes RunZova treat the string stream as a terminal, so the
// progress text can be read back from it.
TEST_F(ZovaGdiDisciplineTest, ProgressGoesToATerminalAndIsClearedAfterwards) {
    std::ostringstream out;
    std::ostringstream err;
    zova::cli::Console console{out, err, true};
    ASSERT_EQ(zova::cli::RunZova({"frames", ThreeFrameGifFile(), PathOf("frames")}, console), 0) << err.str();
    const std::string progress = err.str();
    // The carriage return takes the cursor back to the start of the line, so each count overwrites
    // the one before. The total is 3 because the fixture has three frames.
    EXPECT_NE(progress.find("\rzova: frames written 1 of 3"), std::string::npos) << progress;
    EXPECT_NE(progress.find("\rzova: frames written 3 of 3"), std::string::npos) << progress;
    // The line is blanked at the end, so the prompt comes back clean.
    EXPECT_EQ(progress.substr(progress.size() - 2), " \r");
}

// Frame 0 can be written before frame 1 meets the directory, so a progress line is already showing
// when the complaint comes.
TEST_F(ZovaGdiDisciplineTest, AComplaintStartsOnALineOfItsOwnAfterProgress) {
    std::filesystem::create_directories(FileOf("frames/frame-001.bmp"));
    std::ostringstream out;
    std::ostringstream err;
    zova::cli::Console console{out, err, true};
    EXPECT_EQ(zova::cli::RunZova({"frames", ThreeFrameGifFile(), PathOf("frames")}, console), 1);
    const std::string text = err.str();
    // The path is part of the search because progress lines also begin with "zova: "; only the
    // complaint continues with the folder's path.
    const size_t complaint = text.find("zova: " + PathOf("frames"));
    ASSERT_NE(complaint, std::string::npos) << text;
    // Searching from the complaint onwards ties the file name and the reason to that message
    // rather than to earlier text.
    EXPECT_NE(text.find("frame-001.bmp: could not be written", complaint), std::string::npos) << text;
    // The two characters just before the complaint must be the end of the blanking, a space and a
    // carriage return. Otherwise the message would run on from the progress text or leave remains
    // of it behind.
    EXPECT_EQ(text.substr(complaint - 2, 2), " \r") << text;
}

}  // namespace
}  // namespace zova::test
