/*
 * Builds small GIF, PNG, APNG and BMP pictures in memory, saves them in a test's folder and reads
 * pictures back as pixels. Most builders are paired with a function that gives the expected colour
 * at a frame and position. For the animations that function restates by hand what the composed
 * frames show, so a change to a builder's geometry, colours or disposal needs the same change in
 * its partner. The fixture class's methods write the bytes and return the path as text, ready to
 * be a command argument.
 */
#include "cli_fixtures.h"

#include <algorithm>

#include "bmp_fixture.h"
#include "bmp_reader.h"
#include "zova.h"
#include "zova_gdi_guards.h"

namespace zova::test {

void WriteBmp(const std::filesystem::path& file, int width, int height,
              const std::function<COLORREF(int x, int y)>& colourAt) {
    BmpFixture fixture;
    fixture.width = width;
    fixture.height = height;
    fixture.bitsPerPixel = 24;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const COLORREF colour = colourAt(x, y);
            // COLORREF keeps red in its low byte, while the fixture gets red in bits 16 to 23, so
            // the channels are repacked. RGB(40, 80, 200) is 0xC85028 as a COLORREF and goes in as
            // 0x2850C8.
            fixture.pixels.push_back(static_cast<uint32_t>(GetRValue(colour)) << 16 |
                                     static_cast<uint32_t>(GetGValue(colour)) << 8 | GetBValue(colour));
        }
    }
    WriteFileBytes(file, MakeBmpFile(fixture));
}

std::vector<uint8_t> AnimationFile(int width, int height, const GifPalette& palette,
                                   const std::vector<AnimationFrame>& frames) {
    GifWriter writer;
    writer.Header(width, height, palette);
    for (const AnimationFrame& frame : frames) {
        // Index 0 is a valid transparent index, so the sign decides whether the flag is set. For
        // -1 the flag is off and 0 merely fills the index field. The control block must come
        // before the image it governs.
        writer.GraphicControl(frame.disposal, frame.transparentIndex >= 0, frame.delayHundredths,
                              frame.transparentIndex >= 0 ? frame.transparentIndex : 0);
        writer.Image(frame.image);
    }
    return writer.Trailer().bytes();
}

namespace {

// Positions in the palette that ThreeFrameGif passes; reordering either one alone changes the
// colours drawn.
constexpr uint8_t kRedIndex = 0, kGreenIndex = 1, kBlueIndex = 2, kKeyIndex = 3;

}  // namespace

std::vector<uint8_t> ThreeFrameGif() {
    std::vector<uint8_t> halves;
    std::vector<uint8_t> square;
    for (int y = 0; y < kThreeFrameHeight; ++y) {
        for (int x = 0; x < kThreeFrameWidth; ++x) {
            halves.push_back(x < 4 ? kRedIndex : kGreenIndex);
            // Pixels outside the square get the key index, which the second frame declares
            // transparent, so the first frame shows through there. If they were drawn after all,
            // they would appear as magenta, a colour no expectation contains.
            square.push_back(x >= 2 && x <= 3 && y >= 2 && y <= 3 ? kBlueIndex : kKeyIndex);
        }
    }
    // After each image come delay, disposal and transparent index: 10 hundredths make 100 ms.
    // Disposal 0 leaves each image in place, so the blue square is still there in the last frame.
    return AnimationFile(kThreeFrameWidth, kThreeFrameHeight, {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 0, 255}},
                         {
                             {ImageOf(0, 0, kThreeFrameWidth, kThreeFrameHeight, halves), 10, 0, -1},
                             {ImageOf(0, 0, kThreeFrameWidth, kThreeFrameHeight, square), 20, 0, kKeyIndex},
                             {ImageOf(6, 4, 2, 2, FilledIndices(2, 2, kBlueIndex)), 5, 0, -1},
                         });
}

COLORREF ThreeFrameExpected(int frame, int x, int y) {
    if (frame >= 1 && x >= 2 && x <= 3 && y >= 2 && y <= 3) return kBlue;
    // No upper bounds are needed, as the 2x2 image at (6, 4) ends exactly at the right and bottom
    // edges of the 8x6 screen.
    if (frame >= 2 && x >= 6 && y >= 4) return kBlue;
    return x < 4 ? kRed : kGreen;
}

namespace {

// The image brings its own colour table, because HalfCoveredGif has no global one. Index 0 is red
// and index 2 is blue.
GifImage LocallyColoured(int left, int top, int width, int height, uint8_t index) {
    GifImage image = ImageOf(left, top, width, height, FilledIndices(width, height, index));
    image.localTable = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 0, 255}};
    return image;
}

}  // namespace

std::vector<uint8_t> HalfCoveredGif() {
    GifWriter w;
    w.Header(kThreeFrameWidth, kThreeFrameHeight);
    w.GraphicControl(1, false, 10).Image(LocallyColoured(0, 0, 4, kThreeFrameHeight, 0));
    // Disposal 1 keeps the red half under this frame. Starting at x = 5 leaves column 4 without a
    // pixel between the red and the blue.
    w.GraphicControl(1, false, 20).Image(LocallyColoured(5, 2, 2, 2, 2));
    return w.Trailer().bytes();
}

COLORREF HalfCoveredExpected(int frame, int x, int y) {
    if (x < 4) return kRed;
    if (frame == 1 && x >= 5 && x <= 6 && y >= 2 && y <= 3) return kBlue;
    return kNoPixel;
}

Rgba AlphaPngExpected(int x, int y) {
    switch (x) {
    case 0:
    // With y from 0 to 3, green stays between 0 and 120; pixel (1, 3) is (200, 120, 30, 255).
    case 1: return {200, static_cast<uint8_t>(40 * y), static_cast<uint8_t>(10 + 20 * x), 255};
    case 2: return kClear;
    case 3: return {255, 0, 255, 128};
    case 4: return {0, 255, 255, 64};
    default: return {255, 255, 255, 192};
    }
}

RgbaImage AlphaPngImage() {
    RgbaImage image(kAlphaPngWidth, kAlphaPngHeight, kClear);
    for (int y = 0; y < kAlphaPngHeight; ++y)
        for (int x = 0; x < kAlphaPngWidth; ++x) image.set(x, y, AlphaPngExpected(x, y));
    return image;
}

namespace {

constexpr Rgba kOpaqueRed{255, 0, 0, 255};
constexpr Rgba kOpaqueBlue{0, 0, 255, 255};
constexpr Rgba kHalfGreen{0, 255, 0, 128};
// kHalfGreen over kOpaqueRed: green keeps 255 * 128 / 255 = 128, red keeps the remaining 127, and
// the result is opaque.
constexpr Rgba kGreenOverRed{127, 128, 0, 255};

}  // namespace

std::vector<uint8_t> ThreeFrameApng() {
    RgbaImage halves(kApngWidth, kApngHeight, kClear);
    for (int y = 0; y < kApngHeight; ++y)
        for (int x = 0; x < kApngWidth / 2; ++x) halves.set(x, y, kOpaqueRed);
    ApngFrame first{halves};
    // The numbers are left 5, top 2 and a delay of 1/5 s. Disposal to background clears the square
    // before the last frame, which is why ThreeFrameApngExpected tests for frame == 1, where
    // ThreeFrameExpected has frame >= 1.
    ApngFrame square{RgbaImage(2, 2, kOpaqueBlue), 5, 2, 1, 5, kDisposeToBackground};
    ApngFrame glaze{RgbaImage(2, 2, kHalfGreen), 0, 0, 5, 100, 0, kBlendOver};
    return ApngFile(kApngWidth, kApngHeight, {first, square, glaze}, kApngPlays);
}

Rgba ThreeFrameApngExpected(int frame, int x, int y) {
    if (frame == 1 && x >= 5 && x <= 6 && y >= 2 && y <= 3) return kOpaqueBlue;
    if (frame == 2 && x < 2 && y < 2) return kGreenOverRed;
    return x < kApngWidth / 2 ? kOpaqueRed : kClear;
}

PixelImage ReadPicture(const std::filesystem::path& file) {
    PixelImage image;
    // Type 0 is BMP. On any failure the image returned keeps its size of 0 x 0, so loaded() is
    // false and at() gives CLR_INVALID.
    if (ZOVA_GetPictureFileType(WidePath(file).c_str()) == 0) {
        BmpPicture bmp = ReadBmpFile(file);
        if (!bmp.valid()) return image;
        image.size = SIZE{bmp.width, bmp.height};
        image.pixels = std::move(bmp.pixels);
        return image;
    }
    const HZOVA picture = ZOVA_LoadPictureFile(WidePath(file).c_str());
    if (picture <= 0) return image;
    SIZE size{0, 0};
    ZOVA_GetPictureSize(picture, &size);
    {
        // The inner scope ends the selection and the device context before the picture is freed,
        // since GDI does not delete a bitmap that is still selected into a device context.
        MemoryDC dc(nullptr);
        Selection selected(dc.get(), ZOVA_GetBitmap(picture, 0));
        if (selected) {
            // The size is set only once the bitmap is selected, so loaded() cannot be true without
            // pixels behind it. Only frame 0 is read.
            image.size = size;
            for (int y = 0; y < size.cy; ++y) {
                for (int x = 0; x < size.cx; ++x) image.pixels.push_back(GetPixel(dc.get(), x, y));
            }
        }
    }
    ZOVA_FreePicture(picture);
    return image;
}

std::vector<std::string> FolderNames(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    std::error_code error;
    // With the error code, a folder that cannot be opened gives an empty list instead of an
    // exception, and the test's comparison then fails with a readable message.
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        const std::u8string name = entry.path().filename().u8string();
        names.emplace_back(name.begin(), name.end());
    }
    // Directory iteration has no specified order; sorting lets tests compare against a fixed list.
    std::sort(names.begin(), names.end());
    return names;
}

std::string ZovaCommandTest::ThreeFrameGifFile(const std::string& name) {
    WriteFileBytes(FileOf(name), ThreeFrameGif());
    return PathOf(name);
}

std::string ZovaCommandTest::SmallBmpFile(const std::string& name) {
    WriteBmp(FileOf(name), kSmallWidth, kSmallHeight, SmallBmpColour);
    return PathOf(name);
}

std::string ZovaCommandTest::HalfCoveredGifFile(const std::string& name) {
    WriteFileBytes(FileOf(name), HalfCoveredGif());
    return PathOf(name);
}

std::string ZovaCommandTest::AlphaPngFile(const std::string& name) {
    WriteFileBytes(FileOf(name), PngFile(AlphaPngImage()));
    return PathOf(name);
}

std::string ZovaCommandTest::ThreeFrameApngFile(const std::string& name) {
    WriteFileBytes(FileOf(name), ThreeFrameApng());
    return PathOf(name);
}

}  // namespace zova::test
