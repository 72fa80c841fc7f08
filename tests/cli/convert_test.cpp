// zova convert: any picture the library reads to BMP or JPEG, written whole
// or not at all.
#include <gtest/gtest.h>

#include <cstdlib>

#include "cli_fixtures.h"

namespace zova::test {
namespace {

using ZovaConvertTest = ZovaCommandTest;

// The channels are bytes promoted to int, so differences can be negative and need abs. The limit
// is inclusive: with a tolerance of 24, a red of 231 passes for 255 and 230 does not.
bool NearColour(COLORREF have, COLORREF want, int tolerance) {
    return std::abs(GetRValue(have) - GetRValue(want)) <= tolerance &&
           std::abs(GetGValue(have) - GetGValue(want)) <= tolerance &&
           std::abs(GetBValue(have) - GetBValue(want)) <= tolerance;
}

TEST_F(ZovaConvertTest, BmpToBmpKeepsEveryPixel) {
    const std::string in = SmallBmpFile();
    const std::string out = PathOf("copy.bmp");
    const ToolRun run = Run({"convert", in, out});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    // The command repeats the output name just as it was passed, so the same string serves as
    // argument and expected text.
    EXPECT_EQ(run.out, "wrote " + out + " (BMP, 5x3)\n");
    const PixelImage copy = ReadPicture(FileOf("copy.bmp"));
    ASSERT_TRUE(copy.loaded());
    EXPECT_EQ(copy.size.cx, kSmallWidth);
    EXPECT_EQ(copy.size.cy, kSmallHeight);
    for (int y = 0; y < kSmallHeight; ++y) {
        for (int x = 0; x < kSmallWidth; ++x) {
            EXPECT_EQ(copy.at(x, y), SmallBmpColour(x, y)) << x << "," << y << " have " << ColourText(copy.at(x, y));
        }
    }
}

TEST_F(ZovaConvertTest, AnimationToJpegWritesTheFirstFrame) {
    // Big enough cells of one colour that JPEG keeps them recognisable.
    GifImage red;
    // Both sides are multiples of 16, so every JPEG block holds a single colour even when the
    // colour channels are stored at half size.
    red.width = 32;
    red.height = 16;
    red.pixels = FilledIndices(32, 16, 0);
    GifImage blue = red;
    blue.pixels = FilledIndices(32, 16, 1);
    // Disposal and transparency keep their defaults, so the second frame covers the first
    // completely. Taking the wrong frame would turn the picture blue.
    WriteFileBytes(FileOf("red-then-blue.gif"), AnimationFile(32, 16, {{255, 0, 0}, {0, 0, 255}}, {{red, 10}, {blue, 10}}));

    const ToolRun run = Run({"convert", PathOf("red-then-blue.gif"), PathOf("first.jpg")});
    ASSERT_EQ(run.status, 0) << run.err;
    // No quality was given on the command line, so this also pins the default of 90.
    EXPECT_EQ(run.out, "wrote " + PathOf("first.jpg") + " (JPEG, 32x16, quality 90)\n");
    const std::vector<uint8_t> bytes = ReadFileBytes(FileOf("first.jpg"));
    ASSERT_GE(bytes.size(), 2u);
    EXPECT_EQ(bytes[0], 0xFF);
    EXPECT_EQ(bytes[1], 0xD8);
    const PixelImage jpeg = ReadPicture(FileOf("first.jpg"));
    ASSERT_TRUE(jpeg.loaded());
    EXPECT_EQ(jpeg.size.cx, 32);
    EXPECT_EQ(jpeg.size.cy, 16);
    // The middle of the picture is compared with some room, since JPEG does not keep exact
    // colours.
    EXPECT_TRUE(NearColour(jpeg.at(16, 8), kRed, 24)) << ColourText(jpeg.at(16, 8));
}

TEST_F(ZovaConvertTest, QualityReachesTheEncoder) {
    // A busy picture, so the quality shows in the file size.
    WriteBmp(FileOf("noise.bmp"), 64, 64, [](int x, int y) {
        // The sum stays below 7.1 million for 64 x 64 pixels and fits an int. The product is meant
        // to overflow, so it is computed unsigned, where wrapping is well defined.
        const unsigned value = static_cast<unsigned>(x * 7919 + y * 104729) * 2654435761u;
        return RGB(value >> 8 & 0xFF, value >> 16 & 0xFF, value >> 24 & 0xFF);
    });
    // The two runs differ on purpose: the option is given once as a separate word and once with an
    // equals sign, and both JPEG extensions are used.
    ASSERT_EQ(Run({"convert", PathOf("noise.bmp"), PathOf("low.jpg"), "--quality", "5"}).status, 0);
    ASSERT_EQ(Run({"convert", PathOf("noise.bmp"), PathOf("high.jpeg"), "--quality=100"}).status, 0);
    const size_t low = ReadFileBytes(FileOf("low.jpg")).size();
    const size_t high = ReadFileBytes(FileOf("high.jpeg")).size();
    // Without this check an empty low-quality file would let the comparison below pass for any
    // high-quality file that is not empty.
    EXPECT_GT(low, 0u);
    EXPECT_GT(high, 2 * low) << "quality 5: " << low << " bytes, quality 100: " << high << " bytes";
}

TEST_F(ZovaConvertTest, ReplacesAnExistingFileWhole) {
    WriteFileBytes(FileOf("out.bmp"), std::vector<uint8_t>(100000, 'x'));
    ASSERT_EQ(Run({"convert", SmallBmpFile(), PathOf("out.bmp")}).status, 0);
    const PixelImage out = ReadPicture(FileOf("out.bmp"));
    ASSERT_TRUE(out.loaded());
    EXPECT_EQ(out.size.cx, kSmallWidth);
    // Even at 32 bits a pixel, 5x3 pixels take only 60 bytes, so 1000 leaves ample room for
    // headers while any tail of the old 100000 bytes would exceed it.
    EXPECT_LT(ReadFileBytes(FileOf("out.bmp")).size(), 1000u);
    // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
    EXPECT_EQ(FolderNames(Folder()), (std::vector<std::string>{"out.bmp", "small.bmp"}));
}

// The picture is written beside the target under a temporary name and only
// then moved into place; when that last step fails the temporary file goes
// too, and the folder holds nothing new.
TEST_F(ZovaConvertTest, AnUnwritableOutputLeavesNothingBehind) {
    const std::string in = SmallBmpFile();
    // This makes taken.bmp a folder with something in it, so the checks below can also show that
    // its contents survive.
    std::filesystem::create_directories(FileOf("taken.bmp/inside"));
    const ToolRun blocked = Run({"convert", in, PathOf("taken.bmp")});
    EXPECT_EQ(blocked.status, 1);
    EXPECT_EQ(blocked.out, "");
    EXPECT_EQ(blocked.err, "zova: " + PathOf("taken.bmp") + ": could not be written: a folder of that name is in the way\n");
    EXPECT_EQ(FolderNames(Folder()), (std::vector<std::string>{"small.bmp", "taken.bmp"}));
    EXPECT_EQ(FolderNames(FileOf("taken.bmp")), std::vector<std::string>{"inside"});

    const std::string nowhere = PathOf("no-such-folder/out.jpg");
    const ToolRun missingFolder = Run({"convert", in, nowhere});
    EXPECT_EQ(missingFolder.status, 1);
    // Only the start of the message is compared; what follows "the folder" is left open.
    EXPECT_NE(missingFolder.err.find(nowhere + ": could not be written: the folder"), std::string::npos)
        << missingFolder.err;
    EXPECT_FALSE(std::filesystem::exists(FileOf("no-such-folder")));
}

TEST_F(ZovaConvertTest, AnInputThatFailsWritesNoOutput) {
    // The bytes start like a JPEG, so the file is taken for one, but its first segment states a
    // length of 16, two of them the length itself, and the file ends after 2 of the remaining 14.
    WriteFileBytes(FileOf("broken.jpg"), {0xFF, 0xD8, 0xFF, 0xE0, 0, 0x10, 'J', 'F'});
    for (const std::string in : {"missing.bmp", "broken.jpg"}) {
        const ToolRun run = Run({"convert", PathOf(in), PathOf("out.bmp")});
        EXPECT_EQ(run.status, 1) << in;
        // Searching backwards from position 0 can match only at the start, so this tests that the
        // message begins with the command's name and the input path.
        EXPECT_EQ(run.err.rfind("zova: " + PathOf(in) + ": ", 0), 0u) << run.err;
        EXPECT_FALSE(std::filesystem::exists(FileOf("out.bmp"))) << in;
    }
    EXPECT_NE(Run({"convert", PathOf("broken.jpg"), PathOf("out.bmp")}).err.find("could not be decoded as a JPEG picture"),
              std::string::npos);
}

TEST_F(ZovaConvertTest, NamesOutsideAsciiWork) {
    // The names are spelled as UTF-8 bytes, independent of the source file's encoding. A hex
    // escape swallows any hex digits after it, so a name with a digit or a letter from a to f
    // right behind an escape needs the literal split there.
    std::filesystem::create_directory(FileOf("d\xC3\xA9p\xC3\xB4t-\xD0\xBF\xD0\xB0\xD0\xBF\xD0\xBA\xD0\xB0"));
    const std::string in = SmallBmpFile("bild-\xC3\xBC.bmp");
    const std::string out = PathOf("d\xC3\xA9p\xC3\xB4t-\xD0\xBF\xD0\xB0\xD0\xBF\xD0\xBA\xD0\xB0/\xE5\x87\xBA\xE5\x8A\x9B.bmp");
    const ToolRun run = Run({"convert", in, out});
    ASSERT_EQ(run.status, 0) << run.err;
    const PixelImage copy = ReadPicture(FileOf("d\xC3\xA9p\xC3\xB4t-\xD0\xBF\xD0\xB0\xD0\xBF\xD0\xBA\xD0\xB0/\xE5\x87\xBA\xE5\x8A\x9B.bmp"));
    ASSERT_TRUE(copy.loaded());
    // (4, 2) is the last pixel, RGB(160, 160, 200), so a match there means the picture was read to
    // its end.
    EXPECT_EQ(copy.at(4, 2), SmallBmpColour(4, 2));
}

// The temporary file beside the target must not need a longer name than the
// target's own. (Names of 255 units are the limit on the usual file systems.)
TEST_F(ZovaConvertTest, ANameAsLongAsTheFileSystemAllowsIsWritten) {
    if (std::filesystem::path::preferred_separator == '\\') {
        GTEST_SKIP() << "Windows paths without long-path support stop at 260 units in all";
    }
    // 250 letters and the 5 characters of ".jpeg" make exactly 255, so a temporary name formed by
    // adding anything to the target's would be too long.
    const std::string longName = std::string(250, 'n') + ".jpeg";
    const ToolRun run = Run({"convert", SmallBmpFile(), PathOf(longName)});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(FolderNames(Folder()), (std::vector<std::string>{longName, "small.bmp"}));
}

TEST_F(ZovaConvertTest, RelativeNamesWriteInTheWorkingFolder) {
    // The returned path is not needed, because the command gets the bare name and has to find it
    // in the working folder set by RunIn.
    SmallBmpFile();
    const ToolRun run = RunIn(Folder(), {"convert", "small.bmp", "here.jpg"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(FolderNames(Folder()), (std::vector<std::string>{"here.jpg", "small.bmp"}));
}

}  // namespace
}  // namespace zova::test
