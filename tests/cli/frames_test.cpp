// zova frames: every frame as a whole picture file, plus frames.txt.
#include <gtest/gtest.h>

#include "cli_fixtures.h"

namespace zova::test {
namespace {

using ZovaFramesTest = ZovaCommandTest;

// Each test puts its input in the fixture's folder, runs the command once and checks the exit
// status, then the printed text, the files left behind or both. In the runs meant to succeed the
// status is an ASSERT, so a failure ends the test with the error text before any output is read.
// Where a folder is compared as a full list of names, a stray extra file fails the test as surely
// as a missing frame.
TEST_F(ZovaFramesTest, WritesEveryComposedFrameAndTheirDelays) {
    const std::string gif = ThreeFrameGifFile();
    const std::string outDir = PathOf("frames");
    const ToolRun run = Run({"frames", gif, outDir});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "wrote 3 frames and frames.txt to " + outDir + "\n");
    // Standard error is a file here, not a terminal: no progress on it.
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(FolderNames(FileOf("frames")),
              (std::vector<std::string>{"frame-000.bmp", "frame-001.bmp", "frame-002.bmp", "frames.txt"}));
    EXPECT_EQ(ReadText(FileOf("frames/frames.txt")), "frame-000.bmp 100\nframe-001.bmp 200\nframe-002.bmp 50\n");
    for (int frame = 0; frame < 3; ++frame) {
        const PixelImage image = ReadPicture(FileOf("frames/frame-00" + std::to_string(frame) + ".bmp"));
        // Loading and size are ASSERTs because the loops below take their limits from the
        // constants, not from the picture. Comparing the full canvas means a frame saved as just
        // its changed rectangle would fail.
        ASSERT_TRUE(image.loaded()) << frame;
        ASSERT_EQ(image.size.cx, kThreeFrameWidth);
        ASSERT_EQ(image.size.cy, kThreeFrameHeight);
        for (int y = 0; y < kThreeFrameHeight; ++y) {
            for (int x = 0; x < kThreeFrameWidth; ++x) {
                EXPECT_EQ(image.at(x, y), ThreeFrameExpected(frame, x, y))
                    << "frame " << frame << " at " << x << "," << y << ": have " << ColourText(image.at(x, y))
                    << ", want " << ColourText(ThreeFrameExpected(frame, x, y));
            }
        }
    }
}

TEST_F(ZovaFramesTest, AStillPictureIsOneFrameWithNoDelay) {
    const ToolRun run = Run({"frames", SmallBmpFile(), PathOf("out/nested/deeper"), "--format", "jpg"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "wrote 1 frame and frames.txt to " + PathOf("out/nested/deeper") + "\n");
    EXPECT_EQ(FolderNames(FileOf("out/nested/deeper")), (std::vector<std::string>{"frame-000.jpg", "frames.txt"}));
    // A still picture gets its line in the listing too, with 0 as the delay.
    EXPECT_EQ(ReadText(FileOf("out/nested/deeper/frames.txt")), "frame-000.jpg 0\n");
    // Only the size is compared here: JPEG is lossy, so exact pixel values cannot be expected.
    const PixelImage image = ReadPicture(FileOf("out/nested/deeper/frame-000.jpg"));
    ASSERT_TRUE(image.loaded());
    EXPECT_EQ(image.size.cx, kSmallWidth);
    EXPECT_EQ(image.size.cy, kSmallHeight);
}

TEST_F(ZovaFramesTest, FrameNumbersGrowPastAThousandFrames) {
    std::vector<AnimationFrame> frames;
    // 1001 is the smallest count that has a frame number 1000. All numbers then take four digits,
    // frame 0 included, so that name order stays frame order.
    for (int frame = 0; frame < 1001; ++frame) {
        GifImage dot;
        dot.width = 1;
        dot.height = 1;
        dot.pixels = {static_cast<uint8_t>(frame % 2)};
        frames.push_back({dot, 1});
    }
    WriteFileBytes(FileOf("long.gif"), AnimationFile(1, 1, {{0, 0, 0}, {255, 255, 255}}, frames));
    const ToolRun run = Run({"frames", PathOf("long.gif"), PathOf("long")});
    ASSERT_EQ(run.status, 0) << run.err;
    const std::vector<std::string> names = FolderNames(FileOf("long"));
    ASSERT_EQ(names.size(), 1002u);
    EXPECT_EQ(names.front(), "frame-0000.bmp");
    EXPECT_EQ(names[1000], "frame-1000.bmp");
    // Even frames use palette entry 0 and odd ones entry 1, so 1000 must be black and 999 white. A
    // file written under its neighbour's number would show the wrong colour.
    EXPECT_EQ(ReadPicture(FileOf("long/frame-1000.bmp")).at(0, 0), RGB(0, 0, 0));
    EXPECT_EQ(ReadPicture(FileOf("long/frame-0999.bmp")).at(0, 0), RGB(255, 255, 255));
}

TEST_F(ZovaFramesTest, AFileWhereTheFolderShouldBeIsAnError) {
    WriteFileBytes(FileOf("occupied"), {'x'});
    const ToolRun run = Run({"frames", ThreeFrameGifFile(), PathOf("occupied")});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err.rfind("zova: " + PathOf("occupied") + ": the folder could not be made", 0), 0u) << run.err;
    EXPECT_EQ(ReadText(FileOf("occupied")), "x");
}

TEST_F(ZovaFramesTest, AFrameThatCannotBeWrittenStopsBeforeTheListing) {
    // A folder where frame-001.bmp would go: frame 0 is written, frame 1
    // fails, and no frames.txt claims a complete set.
    std::filesystem::create_directories(FileOf("out/frame-001.bmp"));
    const ToolRun run = Run({"frames", ThreeFrameGifFile(), PathOf("out")});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("frame-001.bmp: could not be written"), std::string::npos) << run.err;
    // The frame-001.bmp listed is the folder made above. That frame-002.bmp is absent shows the
    // run ended at the first failure instead of skipping to the next frame.
    EXPECT_EQ(FolderNames(FileOf("out")), (std::vector<std::string>{"frame-000.bmp", "frame-001.bmp"}));
}

TEST_F(ZovaFramesTest, FolderAndFileNamesOutsideAscii) {
    const std::string gif = ThreeFrameGifFile("\xD0\xB0\xD0\xBD\xD0\xB8\xD0\xBC\xD0\xB0\xD1\x86\xD0\xB8\xD1\x8F.gif");
    const ToolRun run = Run({"frames", gif, PathOf("\xE3\x83\x95\xE3\x83\xAC\xE3\x83\xBC\xE3\x83\xA0")});
    ASSERT_EQ(run.status, 0) << run.err;
    // Three pictures and frames.txt.
    EXPECT_EQ(FolderNames(FileOf("\xE3\x83\x95\xE3\x83\xAC\xE3\x83\xBC\xE3\x83\xA0")).size(), 4u);
}

}  // namespace
}  // namespace zova::test
