// CAnimatedGif's file loading and block walk: which files are accepted, and
// which blocks yield images.
#include <gtest/gtest.h>

#include "animated_gif_fixture.h"

namespace zova::test {
namespace {

using StreamTest = AnimatedGifTest;

GifWriter OneImageFile(int width, int height, const std::string& signature = "GIF89a") {
    GifWriter gif;
    gif.Header(width, height, kPalette, 0, signature)
        .Image(PlainImage(1, 1, {"1"}))
        .Trailer();
    return gif;
}

struct HeaderCase {
    const char* name;
    std::string signature;
    int width, height;
    int wantResult;
};

TEST_F(StreamTest, AcceptsOnlyGif87aAnd89aWithinTheScreenLimit) {
    const HeaderCase cases[] = {
        {"87a", "GIF87a", 4, 4, 1},
        {"89a", "GIF89a", 4, 4, 1},
        {"88a", "GIF88a", 4, 4, 0},
        {"lower-case signature", "gif89a", 4, 4, 0},
        {"version 89b", "GIF89b", 4, 4, 0},
        {"640 x 480", "GIF89a", 640, 480, 1},
        {"641 x 480", "GIF89a", 641, 480, 0},
        {"640 x 481", "GIF89a", 640, 481, 0},
    };
    for (const HeaderCase& c : cases) {
        EXPECT_EQ(Load(OneImageFile(c.width, c.height, c.signature)), c.wantResult) << c.name;
        EXPECT_EQ(frames(), c.wantResult) << c.name;
    }
}

TEST_F(StreamTest, RefusesFilesThatEndInTheHeaderOrGlobalTable) {
    std::vector<uint8_t> full = OneImageFile(4, 4).bytes();
    // 12 of the 13 header bytes.
    EXPECT_EQ(Load(std::vector<uint8_t>(full.begin(), full.begin() + 12)), 0);
    // A 256-entry global table announced, 100 bytes of it present.
    GifPalette big(256, kWhite);
    GifWriter gif;
    gif.Header(4, 4, big);
    std::vector<uint8_t> cut = gif.bytes();
    cut.resize(13 + 100);
    EXPECT_EQ(Load(cut), 0);
    EXPECT_EQ(Load(std::vector<uint8_t>{}), 0);
}

TEST_F(StreamTest, MissingFileIsRefused) {
    decoder_ = std::make_unique<CAnimatedGif>();
    EXPECT_EQ(decoder_->LoadFile(dir_.wideFile("absent.gif").c_str()), 0);
    EXPECT_EQ(decoder_->LoadFile(nullptr), 0);
    EXPECT_EQ(frames(), 0);
}

TEST_F(StreamTest, HeaderTableAndTrailerOnlyIsAcceptedWithoutFrames) {
    GifWriter gif;
    gif.Header(4, 4, kPalette).Trailer();
    EXPECT_EQ(Load(gif), 1);
    EXPECT_EQ(frames(), 0);
    EXPECT_EQ(decoder().GetFrameBitmap(0), nullptr);
    EXPECT_EQ(decoder().GetFrameDelay(0), -1);
}

// Three images (red, green, blue, each filling the 2 x 1 screen) with the
// given bytes between the first and the second, and after the last.
GifWriter ThreeImages(const std::vector<uint8_t>& between, bool trailer = true) {
    GifWriter gif;
    gif.Header(2, 1, kPalette).Image(PlainImage(2, 1, {"00"})).Bytes(between);
    gif.Image(PlainImage(2, 1, {"11"})).Image(PlainImage(2, 1, {"22"}));
    if (trailer) gif.Trailer();
    return gif;
}

struct WalkCase {
    const char* name;
    std::vector<uint8_t> between;
    bool trailer;
    int wantFrames;
};

TEST_F(StreamTest, BlocksBetweenImagesDecideHowFarTheWalkGoes) {
    GifWriter extensions;
    extensions.Comment("made by hand").LoopCount(0).PlainText("hi").Bytes({0x21, 0xFF, 0x0B});
    std::vector<uint8_t> app = extensions.bytes();
    app.resize(app.size() - 3);  // drop the unfinished last one
    const WalkCase cases[] = {
        {"nothing", {}, true, 3},
        {"stray zero bytes", {0, 0, 0}, true, 3},
        {"comment, loop count and plain text", app, true, 3},
        {"unknown extension label 0x02", {0x21, 0x02, 0x01, 0x55, 0x00}, true, 1},
        {"unknown block type 0x55", {0x55}, true, 1},
        {"a trailer ends the walk", {0x3B}, true, 1},
        {"no trailer at the end", {}, false, 3},
    };
    for (const WalkCase& c : cases) {
        ASSERT_EQ(Load(ThreeImages(c.between, c.trailer)), 1) << c.name;
        EXPECT_EQ(frames(), c.wantFrames) << c.name;
        if (frames() == 3) {
            EXPECT_EQ(Frame(2), (std::vector<std::string>{"bb"})) << c.name;
        }
    }
}

TEST_F(StreamTest, ExtensionsRunningPastTheEndEndTheWalk) {
    const std::vector<std::vector<uint8_t>> endings = {
        {0x21},                          // introducer without label
        {0x21, 0xF9, 0x04, 0x00, 0x00},  // graphic control cut short
        {0x21, 0xFE, 0x10, 'a', 'b'},    // comment sub-block running past the end
        {0x21, 0xFF, 0x0B, 'N', 'E'},    // application fixed part cut short
        {0x21, 0x01, 0x0C, 0x00},        // plain text fixed part cut short
        {0x2C, 0x00, 0x00},              // image descriptor cut short
    };
    for (const std::vector<uint8_t>& ending : endings) {
        GifWriter gif;
        gif.Header(2, 1, kPalette).Image(PlainImage(2, 1, {"00"})).Bytes(ending);
        ASSERT_EQ(Load(gif), 1);
        EXPECT_EQ(frames(), 1);
    }
}

TEST_F(StreamTest, GraphicControlBeforeTheFirstImageHoldsForAllThatFollow) {
    GifWriter gif;
    gif.Header(2, 1, kPalette).GraphicControl(0, true, 7, 3);
    gif.Image(PlainImage(2, 1, {"03"})).Image(PlainImage(2, 1, {"13"})).Image(PlainImage(2, 1, {"23"})).Trailer();
    ASSERT_EQ(Load(gif), 1);
    ASSERT_EQ(frames(), 3);
    // Index 3 is transparent in every image: the first shows the background
    // (entry 0, red) through it, the later ones the same pixel of the frame before.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(decoder().GetFrameDelay(i), 70) << i;
    EXPECT_EQ(Frame(0), (std::vector<std::string>{"rr"}));
    EXPECT_EQ(Frame(1), (std::vector<std::string>{"gr"}));
    EXPECT_EQ(Frame(2), (std::vector<std::string>{"br"}));
}

TEST_F(StreamTest, LoadingAgainReleasesTheFirstFilesFrames) {
    ASSERT_EQ(Load(ThreeImages({})), 1);
    ASSERT_EQ(frames(), 3);
    const int objectsWithThreeFrames = GdiObjectCount();
    const WideString second = WriteTestFile(dir_, "second.gif", OneImageFile(1, 1).bytes());
    ASSERT_EQ(decoder().LoadFile(second.c_str()), 1);
    EXPECT_EQ(frames(), 1);
    const int objectsWithOneFrame = GdiObjectCount();
    const WideString refused = WriteTestFile(dir_, "refused.gif", OneImageFile(1, 1, "GIF88a").bytes());
    EXPECT_EQ(decoder().LoadFile(refused.c_str()), 0);
    EXPECT_EQ(frames(), 0);
    EXPECT_EQ(decoder().GetFrameBitmap(0), nullptr);
    // Two of the three frames are gone once the second file holds one.
    if (RunningUnderWine()) GTEST_SKIP() << wine::kCountsNoGdiObjects;
    EXPECT_EQ(objectsWithOneFrame, objectsWithThreeFrames - 2);
}

}  // namespace
}  // namespace zova::test
