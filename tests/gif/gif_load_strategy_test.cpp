// Loading GIF files through the public API: the animated decoder, the system
// picture loader and the lenient reader, each where it is the one that wins.
#include <gtest/gtest.h>

#include "gif/ole_picture_loader.h"
#include "gif_test_helpers.h"
#include "zova.h"

namespace zova::test {
namespace {

class GifLoadTest : public GdiLeakCheck {
protected:
    void TearDown() override {
        for (HZOVA h : loaded_) ZOVA_FreePicture(h);
        GdiLeakCheck::TearDown();
    }
    HZOVA Load(const std::vector<uint8_t>& bytes, const std::string& name = "picture.gif") {
        const WideString path = WriteTestFile(dir_, name, bytes);
        const HZOVA h = ZOVA_LoadPictureFile(path.c_str());
        if (h > 0) loaded_.push_back(h);
        return h;
    }
    // What ZOVA_DrawFrame (frame >= 0) or ZOVA_Draw (frame -1) puts on a
    // canvas of the picture's size, as legend letters.
    std::vector<std::string> Drawn(HZOVA h, int frame) {
        SIZE size{};
        ZOVA_GetPictureSize(h, &size);
        Canvas canvas(size.cx, size.cy, RGB(1, 2, 3));
        if (frame < 0) {
            ZOVA_Draw(canvas.dc(), 0, 0, size.cx, size.cy, h, 0, 0);
        } else {
            ZOVA_DrawFrame(canvas.dc(), 0, 0, size.cx, size.cy, h, frame, 0, 0);
        }
        std::vector<std::string> rows;
        for (int y = 0; y < size.cy; ++y) {
            std::string row;
            for (int x = 0; x < size.cx; ++x) {
                char symbol = '?';
                for (const auto& [c, colour] : kLegend)
                    if (canvas.Pixel(x, y) == ScreenColour(colour)) symbol = c;
                row.push_back(symbol);
            }
            rows.push_back(row);
        }
        return rows;
    }

    TempDir dir_;
    std::vector<HZOVA> loaded_;
};

using Rows = std::vector<std::string>;

TEST_F(GifLoadTest, AnimatedGifLoadsEveryFrameWithItsDelayAndComposedPixels) {
    GifWriter gif;
    gif.Header(3, 2, kPalette, 3).LoopCount(0);
    gif.GraphicControl(0, false, 10).Image(ImageAt(0, 0, 2, 2, {"00", "00"}));
    gif.GraphicControl(0, true, 20, 3).Image(ImageAt(1, 0, 2, 2, {"13", "31"}));
    gif.GraphicControl(3, false, 0).Image(ImageAt(2, 1, 1, 1, {"2"}));
    gif.Trailer();
    const HZOVA h = Load(gif.bytes());
    ASSERT_GT(h, 0);
    ASSERT_EQ(ZOVA_GetFrameCount(h), 3);
    EXPECT_EQ(ZOVA_GetFrameDelayTime(h, 0), 100);
    EXPECT_EQ(ZOVA_GetFrameDelayTime(h, 1), 200);
    EXPECT_EQ(ZOVA_GetFrameDelayTime(h, 2), 50);
    EXPECT_EQ(ZOVA_GetFrameDelayTime(h, 3), -1);
    SIZE size{};
    ZOVA_GetPictureSize(h, &size);
    EXPECT_EQ(size.cx, 3);
    EXPECT_EQ(size.cy, 2);
    EXPECT_EQ(Drawn(h, 0), (Rows{"rrw", "rrw"}));
    EXPECT_EQ(Drawn(h, 1), (Rows{"rgw", "rrg"}));
    // Disposal 3 before the third image: it is drawn over the canvas as it was
    // before the second.
    EXPECT_EQ(Drawn(h, 2), (Rows{"rrw", "rrb"}));
    // The main bitmap is frame 0's content, a bitmap of its own.
    EXPECT_EQ(Drawn(h, -1), (Rows{"rrw", "rrw"}));
    EXPECT_NE(ZOVA_GetBitmap(h, 0), nullptr);
    EXPECT_NE(ZOVA_GetBitmap(h, 0), ZOVA_GetBitmap(h, 1));
}

TEST_F(GifLoadTest, SingleImageGifIsAStillPictureOfTheScreenSize) {
    GifWriter gif;
    gif.Header(4, 3, kPalette, 3).GraphicControl(0, false, 9).Image(ImageAt(1, 1, 2, 1, {"12"})).Trailer();
    const HZOVA h = Load(gif.bytes());
    ASSERT_GT(h, 0);
    EXPECT_EQ(ZOVA_GetFrameCount(h), 0);
    EXPECT_EQ(ZOVA_GetFrameDelayTime(h, 0), -1);
    SIZE size{};
    EXPECT_EQ(ZOVA_GetPictureSize(h, &size), 4 | (3 << 16));
    EXPECT_EQ(Drawn(h, -1), (Rows{"wwww", "wgbw", "wwww"}));
}

// A logical screen the animated decoder refuses, with a small image on it.
GifWriter LargeScreen(const GifImage& image, const GifPalette& global = kPalette) {
    GifWriter gif;
    gif.Header(800, 600, global, 3).Image(image).Trailer();
    return gif;
}

TEST_F(GifLoadTest, ScreenOf800By600LoadsThroughTheSystemPictureLoader) {
    const std::vector<uint8_t> bytes = LargeScreen(ImageAt(10, 20, 2, 1, {"01"})).bytes();
    // The size is the system loader's: its picture of this file, in screen pixels.
    int32_t oleWidth = -7, oleHeight = -7;
    HBITMAP oleBitmap = LoadOlePicture(bytes, &oleWidth, &oleHeight);
    ASSERT_NE(oleBitmap, nullptr) << "the system loader does not read this file";
    DeleteObject(oleBitmap);

    const HZOVA h = Load(bytes);
    ASSERT_GT(h, 0);
    EXPECT_EQ(ZOVA_GetFrameCount(h), 0);
    SIZE size{};
    ZOVA_GetPictureSize(h, &size);
    EXPECT_EQ(size.cx, oleWidth);
    EXPECT_EQ(size.cy, oleHeight);
    HBITMAP bitmap = ZOVA_GetBitmap(h, 0);
    EXPECT_EQ(BitmapSize(bitmap).cx, size.cx);

    // The system loader shows the whole logical screen, the image on the
    // background, at the screen's resolution.
    if (RunningUnderWine()) GTEST_SKIP() << wine::kOlePictureOfAGifIsItsFirstImage;
    HDC screen = GetDC(nullptr);
    const int dpiX = GetDeviceCaps(screen, LOGPIXELSX);
    const int dpiY = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    if (dpiX != 96 || dpiY != 96) GTEST_SKIP() << "the screen is not at 96 dots per inch: the picture is scaled";
    EXPECT_EQ(size.cx, 800);
    EXPECT_EQ(size.cy, 600);
    EXPECT_EQ(BitmapPixel(bitmap, 10, 20), Shown(kRed));
    EXPECT_EQ(BitmapPixel(bitmap, 11, 20), Shown(kGreen));
    EXPECT_EQ(BitmapPixel(bitmap, 0, 0), Shown(kWhite));
}

TEST_F(GifLoadTest, GifOnlyTheLenientReaderAcceptsLoadsWithItsFirstImagesSize) {
    // A large screen and image data that ends early: the first two routes refuse it.
    GifImage image;
    image.width = 50;
    image.height = 40;
    image.pixels = FilledIndices(50, 40, 1);
    image.blockSize = 4;
    GifWriter gif = LargeScreen(image);
    std::vector<uint8_t> bytes = gif.bytes();
    bytes.resize(bytes.size() - 8);  // cut inside the image data; no trailer
    int32_t w = -7, h0 = -7;
    ASSERT_EQ(LoadOlePicture(bytes, &w, &h0), nullptr) << "the system loader reads this one";

    const HZOVA h = Load(bytes);
    ASSERT_GT(h, 0);
    SIZE size{};
    ZOVA_GetPictureSize(h, &size);
    EXPECT_EQ(size.cx, 50);
    EXPECT_EQ(size.cy, 40);
    EXPECT_EQ(ZOVA_GetFrameCount(h), 0);
    EXPECT_EQ(BitmapPixel(ZOVA_GetBitmap(h, 0), 0, 0), Shown(kGreen));
}

TEST_F(GifLoadTest, NamesEndingInGifThatAreNoPictureGiveZero) {
    const std::string text = "this is not a picture, although its name says so\n";
    EXPECT_EQ(Load(std::vector<uint8_t>(text.begin(), text.end())), 0);
    EXPECT_EQ(Load(std::vector<uint8_t>{}), 0);
    // Accepted by the animated decoder, but without an image: no route makes a bitmap.
    GifWriter empty;
    empty.Header(4, 4, kPalette).Trailer();
    EXPECT_EQ(Load(empty.bytes()), 0);
    EXPECT_EQ(ZOVA_LoadPictureFile(dir_.wideFile("absent.gif").c_str()), 0);
}

TEST_F(GifLoadTest, FirstImageFailingInTheAnimatedDecoderFallsBackToTheOtherRoutes) {
    // The animated decoder accepts the file but refuses its only image
    // (minimum code size 12); neither fallback reads it either.
    GifImage image = ImageAt(0, 0, 2, 1, {});
    image.minimumCodeSize = 12;
    image.rawData = SubBlocks(PackCodes({{4096, 13}, {1, 13}, {4097, 13}}));
    GifWriter gif;
    gif.Header(2, 1, kPalette).Image(image).Trailer();
    EXPECT_EQ(Load(gif.bytes()), 0);
}

TEST_F(GifLoadTest, SystemPictureLoaderLeavesNothingBehind) {
    const std::vector<uint8_t> bytes = LargeScreen(ImageAt(0, 0, 1, 1, {"2"})).bytes();
    for (int i = 0; i < 20; ++i) {
        int32_t width = -7, height = -7;
        HBITMAP bitmap = LoadOlePicture(bytes, &width, &height);
        ASSERT_NE(bitmap, nullptr);
        EXPECT_EQ(BitmapSize(bitmap).cx, width);
        EXPECT_EQ(BitmapSize(bitmap).cy, height);
        DeleteObject(bitmap);
    }
    int32_t width = -7, height = -7;
    const std::string text = "this is not a picture";
    EXPECT_EQ(LoadOlePicture(std::vector<uint8_t>(text.begin(), text.end()), &width, &height), nullptr);
    EXPECT_EQ(width, -7);
    EXPECT_EQ(height, -7);
}

}  // namespace
}  // namespace zova::test
