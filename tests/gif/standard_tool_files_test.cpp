// GIFs written by a standard tool (tests/data/gif/README.md): every frame,
// pixel for pixel, as that tool composes them, through the public API.
#include <gtest/gtest.h>

#include <filesystem>

#include "gif/first_image/first_image_reader.h"
#include "gif_test_helpers.h"
#include "pnm_image.h"
#include "zova.h"

namespace zova::test {
namespace {

// A GIF and its expected frames share a base name in this folder: im_overlay.gif is checked
// against im_overlay.0.ppm, im_overlay.1.ppm and im_overlay.2.ppm.
std::filesystem::path DataFile(const std::string& name) {
    return TestDataDir() / "gif" / name;
}

// A binary PPM's pixels as 0x00BBGGRR, top row first; its size in the two numbers.
std::vector<COLORREF> ReadPpm(const std::filesystem::path& path, int& width, int& height) {
    const Image image = ReadPnm(path);
    width = image.width;
    height = image.height;
    std::vector<COLORREF> pixels;
    // Anything but three channels gives an empty list, with the size already set; the composition
    // test stops on an empty list.
    if (image.channels != 3) return pixels;
    // The bound skips an incomplete last pixel: 7 bytes give two pixels and the seventh is
    // ignored.
    for (size_t i = 0; i + 3 <= image.bytes.size(); i += 3)
        pixels.push_back(RGB(image.bytes[i], image.bytes[i + 1], image.bytes[i + 2]));
    return pixels;
}

struct ToolFile {
    const char* name;
    int frames;  // as the record counts them: 0 for a still picture
    // One entry a frame for an animation; empty for a still, whose delay is not asked for.
    std::vector<int> delays;
};

class StandardToolFilesTest : public GdiLeakCheck {};

TEST_F(StandardToolFilesTest, FramesDelaysAndPixelsMatchTheToolsOwnComposition) {
    const ToolFile files[] = {
        {"im_three_colours", 3, {100, 200, 300}},
        {"im_overlay", 3, {150, 150, 150}},
        {"im_interlaced", 0, {}},
        {"im_plasma_256", 0, {}},
    };
    for (const ToolFile& file : files) {
        const WideString path = WidePath(DataFile(std::string(file.name) + ".gif"));
        const HZOVA h = ZOVA_LoadPictureFile(path.c_str());
        ASSERT_GT(h, 0) << file.name;
        EXPECT_EQ(ZOVA_GetFrameCount(h), file.frames) << file.name;
        // A still counts 0 frames but has a bitmap at index 0. Without this the loop would not
        // run, and stills would pass with no pixel compared.
        const int shown = file.frames == 0 ? 1 : file.frames;
        for (int i = 0; i < shown; ++i) {
            if (file.frames) {
                EXPECT_EQ(ZOVA_GetFrameDelayTime(h, i), file.delays[i]) << file.name << " " << i;
            }
            int width = 0, height = 0;
            const std::vector<COLORREF> want =
                ReadPpm(DataFile(std::string(file.name) + "." + std::to_string(i) + ".ppm"), width, height);
            ASSERT_FALSE(want.empty()) << file.name;
            SIZE size{};
            ZOVA_GetPictureSize(h, &size);
            EXPECT_EQ(size.cx, width) << file.name;
            EXPECT_EQ(size.cy, height) << file.name;
            // The expected colours go through ScreenColour because they are compared with a
            // bitmap's pixels. This list hides the frame count of the same name inside the loop
            // body only; the loop condition still reads the count.
            std::vector<COLORREF> shown;
            for (COLORREF c : want) shown.push_back(ScreenColour(c));
            EXPECT_EQ(BitmapPixels(ZOVA_GetBitmap(h, i)), shown) << file.name << " frame " << i;
        }
        EXPECT_EQ(ZOVA_FreePicture(h), 1);
    }
}

TEST_F(StandardToolFilesTest, SingleImageReaderAgreesOnTheStills) {
    // im_three_colours is an animation: the single-image reader must give its first frame, which
    // is what the .0.ppm file holds.
    for (const char* name : {"im_interlaced", "im_plasma_256", "im_three_colours"}) {
        int32_t width = 0, height = 0;
        HeapBytes raster = ReadFirstGifImage(ReadFileBytes(DataFile(std::string(name) + ".gif")), &width, &height);
        ASSERT_NE(raster, nullptr) << name;
        int ppmWidth = 0, ppmHeight = 0;
        const std::vector<COLORREF> want = ReadPpm(DataFile(std::string(name) + ".0.ppm"), ppmWidth, ppmHeight);
        ASSERT_EQ(width, ppmWidth) << name;
        ASSERT_EQ(height, ppmHeight) << name;
        std::vector<COLORREF> got;
        // The raster is red, green, blue with no row pads, so pixel 5 lies at bytes 15 to 17.
        for (int i = 0; i < width * height; ++i) got.push_back(RGB(raster[3 * i], raster[3 * i + 1], raster[3 * i + 2]));
        EXPECT_EQ(got, want) << name;
    }
}

}  // namespace
}  // namespace zova::test
