// Composing frames: background, disposal, transparency, delays, clipping and
// the frame list.
#include <gtest/gtest.h>

#include "animated_gif_fixture.h"

namespace zova::test {
namespace {

using ComposeTest = AnimatedGifTest;
using Rows = std::vector<std::string>;

TEST_F(ComposeTest, BackgroundColourFillsWhatTheFirstImageLeavesUncovered) {
    struct Case {
        const char* name;
        GifPalette global;
        int backgroundIndex;
        Rows want;
    };
    const Case cases[] = {
        {"background entry 3 (white)", kPalette, 3, {"gwww"}},
        {"background index beyond the table: black", {kRed, kGreen}, 5, {"gkkk"}},
        {"no global table: black", {}, 0, {"gkkk"}},
    };
    for (const Case& c : cases) {
        GifImage image = ImageAt(0, 0, 1, 1, {"1"});
        image.localTable = kPalette;
        GifWriter gif;
        gif.Header(4, 1, c.global, c.backgroundIndex).Image(image).Trailer();
        ASSERT_EQ(Load(gif), 1) << c.name;
        ASSERT_EQ(frames(), 1) << c.name;
        EXPECT_EQ(Frame(0), c.want) << c.name;
        EXPECT_EQ(decoder().GetBackgroundColour(),
                  c.global.size() > static_cast<size_t>(c.backgroundIndex) ? ToColour(c.global[c.backgroundIndex])
                                                                           : CAnimatedGif::kNoBackground)
            << c.name;
    }
}

TEST_F(ComposeTest, DelaysComeFromTheLatestGraphicControl) {
    GifWriter gif;
    gif.Header(1, 1, kPalette).Image(PlainImage(1, 1, {"0"}));     // none yet: 50 ms
    gif.GraphicControl(0, false, 0).Image(PlainImage(1, 1, {"1"}));  // 0: 50 ms
    gif.GraphicControl(0, false, 1).Image(PlainImage(1, 1, {"2"}));  // 10 ms
    gif.GraphicControl(0, false, 7).Image(PlainImage(1, 1, {"3"}));  // 70 ms
    gif.Image(PlainImage(1, 1, {"4"}));                               // repeats 70 ms
    gif.Trailer();
    ASSERT_EQ(Load(gif), 1);
    ASSERT_EQ(frames(), 5);
    const int want[] = {50, 50, 10, 70, 70};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(decoder().GetFrameDelay(i), want[i]) << i;
    EXPECT_EQ(Frame(4), Rows{"k"});
}

TEST_F(ComposeTest, DisposalTwoAndThreeRestoreTheCanvasBeforeThePreviousImage) {
    struct Case {
        int secondDisposal;
        Rows wantSecondFrame;
    };
    // Screen 3 x 1 on white; first image red at 0..1, second green at 1..2.
    const Case cases[] = {{0, {"rgg"}}, {1, {"rgg"}}, {2, {"wgg"}}, {3, {"wgg"}}};
    for (const Case& c : cases) {
        GifWriter gif;
        gif.Header(3, 1, kPalette, 3).Image(ImageAt(0, 0, 2, 1, {"00"}));
        gif.GraphicControl(c.secondDisposal, false, 0).Image(ImageAt(1, 0, 2, 1, {"11"})).Trailer();
        ASSERT_EQ(Load(gif), 1);
        ASSERT_EQ(frames(), 2);
        EXPECT_EQ(Frame(0), Rows{"rrw"}) << "disposal " << c.secondDisposal;
        EXPECT_EQ(Frame(1), c.wantSecondFrame) << "disposal " << c.secondDisposal;
    }
}

TEST_F(ComposeTest, RestoringDisposalsInARowGoBackToTheSameCanvas) {
    // Screen 4 x 1 on white; one pixel per image, disposal before each.
    struct Step {
        int disposal;
        int left;
        const char* index;
        const char* wantFrame;
    };
    const Step steps[] = {
        {0, 0, "0", "rwww"}, {0, 1, "1", "rgww"}, {3, 2, "2", "rwbw"}, {3, 3, "5", "rwwy"},
        {0, 0, "7", "cwwy"}, {2, 1, "6", "rmwy"}, {0, 2, "4", "rmky"}, {2, 3, "1", "rmwg"},
    };
    GifWriter gif;
    gif.Header(4, 1, kPalette, 3);
    for (const Step& step : steps) gif.GraphicControl(step.disposal, false, 0).Image(ImageAt(step.left, 0, 1, 1, {step.index}));
    gif.Trailer();
    ASSERT_EQ(Load(gif), 1);
    ASSERT_EQ(frames(), 8);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(Frame(i), Rows{steps[i].wantFrame}) << "frame " << i;
}

TEST_F(ComposeTest, FirstImageWithDisposalThreeIsDrawnOverTheBackground) {
    GifWriter gif;
    gif.Header(2, 1, kPalette, 3).GraphicControl(3, false, 0).Image(ImageAt(0, 0, 1, 1, {"2"})).Trailer();
    ASSERT_EQ(Load(gif), 1);
    ASSERT_EQ(frames(), 1);
    EXPECT_EQ(Frame(0), Rows{"bw"});
}

struct TransparencyCase {
    const char* name;
    GifPalette global;
    int backgroundIndex;
    GifImage second;
    int transparentIndex;
    Rows wantSecondFrame;
    std::vector<std::pair<char, COLORREF>> extraLegend;
};

TEST_F(ComposeTest, TransparentPixelsShowTheCanvasAndNoOthersDo) {
    const GifColour nearRed{250, 2, 5};  // red at five bits per channel
    GifImage plain = ImageAt(0, 0, 4, 1, {"0303"});
    GifImage nearRedPixels = ImageAt(0, 0, 4, 1, {"0101"});
    nearRedPixels.localTable = {kRed, nearRed};
    GifImage indexBeyond = ImageAt(0, 0, 4, 1, {"0606"});
    indexBeyond.minimumCodeSize = 3;
    GifImage noTable = ImageAt(0, 0, 4, 1, {"0101"});
    const TransparencyCase cases[] = {
        {"unique transparent colour", kPalette, 4, plain, 3, {"rbrb"}, {}},
        {"transparent colour resembled by another entry: the other stays opaque", kPalette, 4, nearRedPixels, 0,
         {"bRbR"}, {{'R', ToColour(nearRed)}}},
        {"transparent index beyond the colour table", {kRed, kGreen, kBlue, kWhite}, 3, indexBeyond, 6, {"rbrb"}, {}},
        {"no colour table at all", {}, 0, noTable, 1, {"kbkb"}, {}},
    };
    for (const TransparencyCase& c : cases) {
        GifImage first = ImageAt(0, 0, 4, 1, {"2222"});
        first.localTable = kPalette;
        GifWriter gif;
        gif.Header(4, 1, c.global, c.backgroundIndex).Image(first);
        gif.GraphicControl(0, true, 0, c.transparentIndex).Image(c.second).Trailer();
        ASSERT_EQ(Load(gif), 1) << c.name;
        ASSERT_EQ(frames(), 2) << c.name;
        std::vector<std::pair<char, COLORREF>> legend = kLegend;
        legend.insert(legend.end(), c.extraLegend.begin(), c.extraLegend.end());
        EXPECT_EQ(Frame(0, legend), Rows{"bbbb"}) << c.name;
        EXPECT_EQ(Frame(1, legend), c.wantSecondFrame) << c.name;
    }
}

TEST_F(ComposeTest, AReplacedMaskColourHoldsOnlyForTheImageThatChoseIt) {
    // Entry 1 (green) is the background and image 1's transparent index, so
    // image 1 marks its transparent pixels with a replacement colour. Image
    // 2, with no transparency, draws entry 1 as an ordinary colour: green as
    // the file has it, whether image 2 uses the global table or not.
    GifWriter gif;
    gif.Header(2, 1, {kRed, kGreen, kBlue, kWhite}, 1).GraphicControl(0, true, 0, 1);
    gif.Image(ImageAt(0, 0, 2, 1, {"21"})).GraphicControl(0, false, 0, 0).Image(ImageAt(0, 0, 2, 1, {"11"}));
    gif.GraphicControl(0, true, 0, 1).Image(ImageAt(0, 0, 2, 1, {"31"}));
    gif.GraphicControl(0, false, 0, 0).Image(ImageAt(0, 0, 2, 1, {"01"})).Trailer();
    ASSERT_EQ(Load(gif), 1);
    ASSERT_EQ(frames(), 4);
    EXPECT_EQ(Frame(0), Rows{"bg"});  // transparent over the green background
    EXPECT_EQ(Frame(1), Rows{"gg"});
    EXPECT_EQ(Frame(2), Rows{"wg"});
    EXPECT_EQ(Frame(3), Rows{"rg"});
}

TEST_F(ComposeTest, BackgroundFillUsesTheColourAsReadWhenTheTransparentEntryIsTheBackground) {
    // Entry 3 (white) is both background and transparent: it is replaced for
    // the mask, and the background fill, made before, is still white.
    GifWriter gif;
    gif.Header(4, 1, {kRed, kGreen, kBlue, kWhite}, 3).GraphicControl(0, true, 0, 3);
    gif.Image(ImageAt(0, 0, 4, 1, {"0303"})).Trailer();
    ASSERT_EQ(Load(gif), 1);
    ASSERT_EQ(frames(), 1);
    EXPECT_EQ(Frame(0), Rows{"rwrw"});
}

TEST_F(ComposeTest, ImagesPartlyOutsideTheScreenAreClipped) {
    GifImage opaque = ImageAt(2, 1, 2, 2, {"00", "00"});
    GifImage transparent = ImageAt(1, 0, 3, 2, {"232", "232"});
    GifWriter gif;
    gif.Header(3, 2, kPalette, 3).Image(opaque).GraphicControl(0, true, 0, 3).Image(transparent).Trailer();
    ASSERT_EQ(Load(gif), 1);
    ASSERT_EQ(frames(), 2);
    EXPECT_EQ(Frame(0), (Rows{"www", "wwr"}));
    EXPECT_EQ(Frame(1), (Rows{"wbw", "wbr"}));
}

TEST_F(ComposeTest, ImagesReachingPastTheScreenKeepTheirOnScreenPixelsInPlace) {
    // Named decision, StoreOnScreenPart: only the on-screen part of such an image is kept: the pixels beyond the
    // right edge must not run into the next row, nor rows below the screen
    // into the visible ones, in any decoding order. Named decision,
    // StopOnceOffScreen: decoding stops at the last pixel that reaches the
    // screen, in data order; an interlaced image's last on-screen row comes
    // in a later pass than the rows below it, and must still arrive.
    struct Case {
        const char* name;
        GifImage image;
        bool interlaced, transparent;
        Rows want;
    };
    // Screen 3 x 2, background white. Indices 6 and 7 (magenta, cyan) lie
    // only off the screen; rows of 6 pixels are wider than the padded rows
    // of what shows, so a pixel put in the wrong place shows.
    const Rows pixels = {"012666", "120777", "201666", "012777"};
    std::vector<Case> cases;
    for (bool interlaced : {false, true}) {
        for (bool transparent : {false, true}) {
            // Index 5 is transparent where the image is drawn through a mask;
            // none of its pixels lies on the screen here.
            cases.push_back({"right and bottom edges", ImageAt(1, 0, 6, 4, pixels), interlaced, transparent,
                             Rows{"wrg", "wgb"}});
            cases.push_back({"corner", ImageAt(2, 1, 6, 4, pixels), interlaced, transparent, Rows{"www", "wwr"}});
            cases.push_back({"wider than the screen at (0, 0)", ImageAt(0, 0, 6, 4, pixels), interlaced, transparent,
                             Rows{"rgb", "gbr"}});
        }
    }
    // Data for the first row only: the rows below keep index 0 (red), as no
    // pixel reached them.
    cases.push_back({"data ending after the first row", ImageAt(0, 0, 6, 4, {"012666"}), false, false,
                     Rows{"rgb", "rrr"}});
    // Where the transparent index shows, the canvas (white) stays.
    cases.push_back({"transparent pixel on screen", ImageAt(0, 0, 6, 4, {"512666", "125777", "201666", "012777"}),
                     false, true, Rows{"wgb", "gbw"}});
    for (Case& c : cases) {
        c.image.interlaced = c.interlaced;
        GifWriter gif;
        gif.Header(3, 2, kPalette, 3);
        if (c.transparent) gif.GraphicControl(0, true, 0, 5);
        gif.Image(c.image).Trailer();
        ASSERT_EQ(Load(gif), 1) << c.name;
        ASSERT_EQ(frames(), 1) << c.name;
        EXPECT_EQ(Frame(0), c.want) << c.name << (c.interlaced ? ", interlaced" : "")
                                    << (c.transparent ? ", through a mask" : "");
        const SIZE size = BitmapSize(decoder().GetFrameBitmap(0));
        EXPECT_EQ(size.cx, 3);
        EXPECT_EQ(size.cy, 2);
    }
}

TEST_F(ComposeTest, AnImageHugelyLargerThanTheScreenStillLetsTheAnimationGoOn) {
    // 65535 x 65535 at (1, 1) declared over a few pixels of data: the next
    // image is found after its data and composed over it.
    GifImage huge = ImageAt(1, 1, 2, 1, {"01"});
    huge.width = 65535;
    huge.height = 65535;
    GifWriter gif;
    gif.Header(3, 2, kPalette, 3).Image(huge).Image(ImageAt(0, 0, 1, 1, {"2"})).Trailer();
    ASSERT_EQ(Load(gif), 1);
    ASSERT_EQ(frames(), 2);
    EXPECT_EQ(Frame(0), (Rows{"www", "wrg"}));
    EXPECT_EQ(Frame(1), (Rows{"bww", "wrg"}));
}

TEST_F(ComposeTest, SixtyFiveImagesGiveSixtyFiveFrames) {
    GifWriter gif;
    gif.Header(1, 1, kPalette);
    for (int i = 0; i < 65; ++i) {
        gif.GraphicControl(0, false, i + 1).Image(PlainImage(1, 1, {std::string(1, static_cast<char>('0' + i % 8))}));
    }
    gif.Trailer();
    ASSERT_EQ(Load(gif), 1);
    ASSERT_EQ(frames(), 65);
    EXPECT_EQ(decoder().GetFrameDelay(63), 640);
    EXPECT_EQ(decoder().GetFrameDelay(64), 650);
    EXPECT_EQ(Frame(64), Rows{"r"});  // image 64: index 0
    EXPECT_EQ(Frame(63), Rows{"c"});
    EXPECT_EQ(decoder().GetFrameBitmap(65), nullptr);
    EXPECT_EQ(decoder().GetFrameBitmap(-1), nullptr);
    EXPECT_EQ(decoder().GetFrameDelay(65), -1);
    EXPECT_EQ(decoder().GetFrameDelay(-1), -1);
}

// Named limit, FrameBudget.
TEST_F(ComposeTest, TheFrameBudgetEndsTheAnimationWithTheFramesComposedSoFar) {
    // A 4 x 1 screen: each snapshot counts 16 bytes against the budget.
    struct Case {
        uint64_t budget;
        int wantFrames;
    };
    const Case cases[] = {{5 * 16, 5}, {3 * 16, 3}, {3 * 16 + 15, 3}, {16, 1}, {15, 0}};
    for (const Case& c : cases) {
        GifWriter gif;
        gif.Header(4, 1, kPalette, 3);
        for (int i = 0; i < 5; ++i) gif.GraphicControl(0, false, i + 1).Image(ImageAt(i % 4, 0, 1, 1, {"0"}));
        gif.Trailer();
        path_ = WriteTestFile(dir_, "budget.gif", gif.bytes());
        decoder_ = std::make_unique<CAnimatedGif>(c.budget);
        ASSERT_EQ(decoder_->LoadFile(path_.c_str()), 1) << c.budget;
        ASSERT_EQ(frames(), c.wantFrames) << c.budget;
        if (c.wantFrames >= 3) {
            EXPECT_EQ(Frame(2), Rows{"rrrw"});
            EXPECT_EQ(decoder().GetFrameDelay(2), 30);
        }
        EXPECT_EQ(decoder().GetFrameBitmap(c.wantFrames), nullptr);
    }
}

TEST_F(ComposeTest, FramesAreIndependentSnapshotsOfTheScreenSize) {
    GifWriter gif;
    gif.Header(3, 2, kPalette, 3).Image(ImageAt(0, 0, 1, 1, {"0"})).Image(ImageAt(1, 1, 1, 1, {"1"})).Trailer();
    ASSERT_EQ(Load(gif), 1);
    ASSERT_EQ(frames(), 2);
    EXPECT_NE(decoder().GetFrameBitmap(0), decoder().GetFrameBitmap(1));
    const SIZE size = BitmapSize(decoder().GetFrameBitmap(1));
    EXPECT_EQ(size.cx, 3);
    EXPECT_EQ(size.cy, 2);
    EXPECT_EQ(Frame(0), (Rows{"rww", "www"}));
    EXPECT_EQ(Frame(1), (Rows{"rww", "wgw"}));
}

TEST_F(ComposeTest, CopyBitmapCopiesContentAndRefusesNull) {
    EXPECT_EQ(CAnimatedGif::CopyBitmap(nullptr), nullptr);
    HBITMAP source = MakeBitmap(3, 2, [](int x, int y) { return RGB(10 * x, 20 * y, 7); });
    HBITMAP copy = CAnimatedGif::CopyBitmap(source);
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, source);
    EXPECT_EQ(BitmapPixels(copy), BitmapPixels(source));
    DeleteObject(copy);
    DeleteObject(source);
}

}  // namespace
}  // namespace zova::test
