// Fixture files and checks shared by the tests of the zova command.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "gif_writer.h"
#include "png_files.h"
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

// "No pixel" in the expectations of frames with alpha.
inline constexpr COLORREF kNoPixel = CLR_INVALID;

// 8 x 6 with no global colour table, so nothing fills the screen: frame 0
// paints the left half red (100 ms), frame 1 adds a blue 2 x 2 square at
// (5, 2) (200 ms). The rest of the right half has no pixel in either frame.
std::vector<uint8_t> HalfCoveredGif();
COLORREF HalfCoveredExpected(int frame, int x, int y);

// A still RGBA PNG file, 6 x 4; each column another alpha (colour channels
// of 0 and 255 only where alpha is neither 0 nor 255, so that premultiplying
// and back gives them exactly):
//   x 0, 1: opaque (200, 40 y, 10 + 20 x); x 2: transparent (0, 0, 0, 0);
//   x 3: (255, 0, 255, 128); x 4: (0, 255, 255, 64); x 5: (255, 255, 255, 192).
inline constexpr int kAlphaPngWidth = 6;
inline constexpr int kAlphaPngHeight = 4;
Rgba AlphaPngExpected(int x, int y);
RgbaImage AlphaPngImage();

// An animated PNG, 8 x 6, played 3 times:
//   frame 0: the left half (x < 4) opaque red, the right half transparent; 100 ms
//   frame 1: an opaque blue 2 x 2 square at (5, 2), disposed to transparent; 200 ms
//   frame 2: half-transparent green (0, 255, 0, 128) blended over the red
//            at (0, 0), 2 x 2; 50 ms
inline constexpr int kApngWidth = 8;
inline constexpr int kApngHeight = 6;
inline constexpr int kApngPlays = 3;
std::vector<uint8_t> ThreeFrameApng();
// Straight; green over red is (127, 128, 0, 255) give or take one in each
// colour, as the blend rounds.
Rgba ThreeFrameApngExpected(int frame, int x, int y);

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
    std::string HalfCoveredGifFile(const std::string& name = "half.gif");
    std::string AlphaPngFile(const std::string& name = "alpha.png");
    std::string ThreeFrameApngFile(const std::string& name = "anim.png");

private:
    TempDir files_;
    TempDir captures_;
};

// The small BMP: 5x3, pixel (x, y) = RGB(40 * x, 80 * y, 200).
inline constexpr int kSmallWidth = 5;
inline constexpr int kSmallHeight = 3;
inline COLORREF SmallBmpColour(int x, int y) { return RGB(40 * x, 80 * y, 200); }

}  // namespace zova::test
