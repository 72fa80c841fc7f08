// Fixture files and checks shared by the tests of the zova command.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "gif_writer.h"
#include "test_support.h"
#include "tool_runner.h"

namespace zova::test {

// Writes a 24-bit BMP file whose pixel (x, y) is colourAt(x, y), a COLORREF.
void WriteBmp(const std::filesystem::path& file, int width, int height,
              const std::function<COLORREF(int x, int y)>& colourAt);

// One image of an animation with its graphic control extension.
struct AnimationFrame {
    GifImage image;
    int delayHundredths = 0;
    int disposal = 0;
    int transparentIndex = -1;  // -1: none
};

// A GIF89a file: the global colour table, then each frame.
std::vector<uint8_t> AnimationFile(int width, int height, const GifPalette& palette,
                                   const std::vector<AnimationFrame>& frames);

// The three-frame animation most tests use, 8x6 pixels:
//   frame 0: left half (x < 4) red, right half green; 100 ms
//   frame 1: a transparent image that adds a blue square at (2..3, 2..3); 200 ms
//   frame 2: an opaque blue 2x2 image at (6, 4); 50 ms
std::vector<uint8_t> ThreeFrameGif();
inline constexpr int kThreeFrameWidth = 8;
inline constexpr int kThreeFrameHeight = 6;
COLORREF ThreeFrameExpected(int frame, int x, int y);

inline constexpr COLORREF kRed = RGB(255, 0, 0);
inline constexpr COLORREF kGreen = RGB(0, 255, 0);
inline constexpr COLORREF kBlue = RGB(0, 0, 255);

// A picture file read back: its size and every pixel. BMP files are read by
// the tests' own reader (the platform's loader need not accept the header the
// library writes: wine::kRefusesBmpHeadersOf52And56Bytes), others through the
// library.
struct PixelImage {
    SIZE size{0, 0};
    std::vector<COLORREF> pixels;
    bool loaded() const { return size.cx > 0 && size.cy > 0; }
    // CLR_INVALID outside the picture (or when it did not load).
    COLORREF at(int x, int y) const {
        if (x < 0 || y < 0 || x >= size.cx || y >= size.cy) return CLR_INVALID;
        return pixels[static_cast<size_t>(y) * size.cx + x];
    }
};
PixelImage ReadPicture(const std::filesystem::path& file);

// The names in a folder, sorted.
std::vector<std::string> FolderNames(const std::filesystem::path& folder);

// Base of the command's tests: a folder for the test's files, one for the
// captured output, and no GDI object left behind by what the test loads.
class ZovaCommandTest : public GdiLeakCheck {
protected:
    ToolRun Run(const std::vector<std::string>& arguments) { return RunTool(arguments, captures_.path()); }
    ToolRun RunIn(const std::filesystem::path& folder, const std::vector<std::string>& arguments) {
        return RunTool(arguments, captures_.path(), folder);
    }
    std::string PathOf(const std::string& utf8Name) const { return Narrow(WidePath(files_.file(utf8Name))); }
    std::filesystem::path FileOf(const std::string& utf8Name) const { return files_.file(utf8Name); }
    const std::filesystem::path& Folder() const { return files_.path(); }

    // Writes the usual fixtures under these names and returns their paths.
    std::string ThreeFrameGifFile(const std::string& name = "anim.gif");
    std::string SmallBmpFile(const std::string& name = "small.bmp");

private:
    TempDir files_;
    TempDir captures_;
};

// The small BMP: 5x3, pixel (x, y) = RGB(40 * x, 80 * y, 200).
inline constexpr int kSmallWidth = 5;
inline constexpr int kSmallHeight = 3;
inline COLORREF SmallBmpColour(int x, int y) { return RGB(40 * x, 80 * y, 200); }

}  // namespace zova::test
