// The command line itself: help, version, and what a wrong command line gets.
#include <gtest/gtest.h>

#include "cli_fixtures.h"

namespace zova::test {
namespace {

using ZovaUsageTest = ZovaCommandTest;

// rfind searches backwards from position 0, so the only place it can match is the very start; the
// rest of the text is never scanned. An empty prefix matches every text.
bool StartsWith(const std::string& text, const std::string& prefix) { return text.rfind(prefix, 0) == 0; }

// Help that was asked for is a success: status 0 and standard output, against the status 2 and
// standard error of the next test.
TEST_F(ZovaUsageTest, HelpAndVersionGoToStandardOutputWithStatusZero) {
    const ToolRun overview = Run({"--help"});
    EXPECT_EQ(overview.status, 0);
    EXPECT_TRUE(StartsWith(overview.out, "Usage: zova COMMAND")) << overview.out;
    for (const char* command : {"info", "convert", "frames", "sheet"}) {
        // The two spaces before and the one after tie the match to the command's entry in a list,
        // so the same word inside a sentence does not pass by chance.
        EXPECT_NE(overview.out.find(std::string("  ") + command + " "), std::string::npos) << command;
        const ToolRun help = Run({command, "--help"});
        EXPECT_EQ(help.status, 0) << command;
        EXPECT_TRUE(StartsWith(help.out, std::string("Usage: zova ") + command)) << help.out;
        EXPECT_EQ(help.err, "") << command;
        // Both spellings of help must print the same text to the byte.
        EXPECT_EQ(Run({"help", command}).out, help.out) << command;
    }
    const ToolRun version = Run({"--version"});
    EXPECT_EQ(version.status, 0);
    // The macro has to be a string literal, since it is joined to the text before it at compile
    // time. Only the start is compared, so more may follow the version.
    EXPECT_TRUE(StartsWith(version.out, "zova " ZOVA_EXPECTED_VERSION)) << version.out;
}

TEST_F(ZovaUsageTest, NoCommandShowsTheUsageOnStandardErrorWithStatusTwo) {
    const ToolRun run = Run({});
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_TRUE(StartsWith(run.err, "Usage: zova COMMAND")) << run.err;
}

// Each wrong command line: status 2, a message naming the problem, nothing on
// standard output and no file written.
TEST_F(ZovaUsageTest, WrongCommandLinesAreRefusedBeforeAnyWork) {
    // A real, readable GIF, so that a refusal comes from the command line and not from a bad input
    // file.
    const std::string gif = ThreeFrameGifFile();
    const std::string out = PathOf("out.bmp");
    const std::string outDir = PathOf("frames");
    struct Case {
        std::vector<std::string> arguments;
        std::string message;
    };
    // Each message is looked for as a part of standard error, so a row may give just the beginning
    // of a longer one. The numeric rows sit next to the limits: 101 and -1 around 0 to 100, 65
    // just over 64.
    const std::vector<Case> cases = {
        {{"paint", gif}, "no command 'paint'"},
        {{"info"}, "needs at least one FILE"},
        {{"info", gif, "--colour"}, "unknown option '--colour'"},
        {{"info", "-x", gif}, "unknown option '-x'"},
        {{"info", "--json=yes", gif}, "takes no value"},
        {{"convert", gif}, "needs IN and OUT"},
        {{"convert", gif, out, "extra.bmp"}, "needs IN and OUT"},
        {{"convert", gif, PathOf("out.gif")}, "OUT must end in .bmp, .jpg, .jpeg or .png"},
        {{"convert", gif, PathOf("out.webp")}, "OUT must end in .bmp, .jpg, .jpeg or .png"},
        {{"convert", gif, out, "--quality"}, "'--quality' needs a value"},
        {{"convert", gif, out, "--quality", "101"}, "--quality must be a whole number from 0 to 100"},
        {{"convert", gif, out, "--quality=-1"}, "--quality must be a whole number from 0 to 100"},
        {{"convert", gif, out, "--quality", "high"}, "--quality must be a whole number from 0 to 100"},
        {{"frames", gif}, "needs IN and OUTDIR"},
        {{"frames", gif, outDir, "--format", "gif"}, "--format must be bmp, jpg or png"},
        {{"frames", gif, outDir, "--quality", "9.5"}, "--quality must be a whole number"},
        {{"sheet", gif, out, "--columns", "0"}, "--columns must be a whole number"},
        {{"sheet", gif, out, "--scale", "0"}, "--scale must be a number above 0"},
        {{"sheet", gif, out, "--scale", "-2"}, "--scale must be a number above 0"},
        {{"sheet", gif, out, "--scale", "65"}, "--scale must be a number above 0 and at most 64"},
        {{"sheet", gif, out, "--scale", "2x"}, "--scale must be a number above 0"},
        {{"sheet", gif, out, "--transparent", "red"}, "--transparent must be a colour RRGGBB in hex or 'corner'"},
        {{"sheet", gif, out, "--transparent", "#12345"}, "--transparent must be a colour"},
        {{"sheet", gif, PathOf("sheet.txt")}, "OUT must end in .bmp, .jpg, .jpeg or .png"},
    };
    for (const Case& c : cases) {
        std::string line;
        // The joined line only labels failures; the command gets the separate arguments.
        for (const std::string& argument : c.arguments) line += argument + " ";
        const ToolRun run = Run(c.arguments);
        EXPECT_EQ(run.status, 2) << line;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << line << "\nhave: " << run.err;
        EXPECT_NE(run.err.find("--help"), std::string::npos) << line;
        EXPECT_EQ(run.out, "") << line;
    }
    // Looked at once, after all the cases: the input is the single name left in the folder, so no
    // case made out.bmp, the frames folder or another output there.
    EXPECT_EQ(FolderNames(Folder()), std::vector<std::string>{"anim.gif"});
}

TEST_F(ZovaUsageTest, DoubleDashEndsTheOptions) {
    // The name must reach the command bare. A full path would not begin with dashes and so would
    // not test the separator, which is why the run takes place inside the folder.
    WriteFileBytes(FileOf("--odd.gif"), ThreeFrameGif());
    const ToolRun run = RunIn(Folder(), {"info", "--", "--odd.gif"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out.rfind("--odd.gif: GIF", 0), 0u) << run.out;
}

}  // namespace
}  // namespace zova::test
