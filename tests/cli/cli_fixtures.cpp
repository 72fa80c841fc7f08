/*
 * Makes the picture files that the command's tests use as input and reads pictures back for
 * comparison. Pixel functions and index arrays are turned into BMP or GIF bytes in memory, then
 * written to the test's folder, whose path goes back to the test as a command argument. Reading
 * back takes one of two routes, the tests' own BMP reader or the library with GDI, and both end in
 * the same PixelImage. ThreeFrameExpected restates what ThreeFrameGif draws, so a change to one
 * needs the same change in the other.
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
            // The fixture takes 0x00RRGGBB while a COLORREF is 0x00BBGGRR, so the parts are
            // regrouped: RGB(40, 80, 200) is 0x00C85028 as a COLORREF and goes in as 0x002850C8.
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
        // In a GIF a graphic control block applies to the image that follows, so it has to be
        // written first. A negative index clears the transparency flag and writes 0 as the index.
        writer.GraphicControl(frame.disposal, frame.transparentIndex >= 0, frame.delayHundredths,
                              frame.transparentIndex >= 0 ? frame.transparentIndex : 0);
        writer.Image(frame.image);
    }
    return writer.Trailer().bytes();
}

namespace {

// These follow the order of the palette in ThreeFrameGif. The key colour there is magenta, which
// no expected frame contains, so ignored transparency is noticed.
constexpr uint8_t kRedIndex = 0, kGreenIndex = 1, kBlueIndex = 2, kKeyIndex = 3;

}  // namespace

std::vector<uint8_t> ThreeFrameGif() {
    std::vector<uint8_t> halves;
    std::vector<uint8_t> square;
    for (int y = 0; y < kThreeFrameHeight; ++y) {
        for (int x = 0; x < kThreeFrameWidth; ++x) {
            halves.push_back(x < 4 ? kRedIndex : kGreenIndex);
            square.push_back(x >= 2 && x <= 3 && y >= 2 && y <= 3 ? kBlueIndex : kKeyIndex);
        }
    }
    return AnimationFile(kThreeFrameWidth, kThreeFrameHeight, {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 0, 255}},
                         {
                             {ImageOf(0, 0, kThreeFrameWidth, kThreeFrameHeight, halves), 10, 0, -1},
                             {ImageOf(0, 0, kThreeFrameWidth, kThreeFrameHeight, square), 20, 0, kKeyIndex},
                             {ImageOf(6, 4, 2, 2, FilledIndices(2, 2, kBlueIndex)), 5, 0, -1},
                         });
}

COLORREF ThreeFrameExpected(int frame, int x, int y) {
    // Frames stay in place once drawn, hence >= and not ==: (2, 2) is red in frame 0 and blue in
    // frames 1 and 2.
    if (frame >= 1 && x >= 2 && x <= 3 && y >= 2 && y <= 3) return kBlue;
    if (frame >= 2 && x >= 6 && y >= 4) return kBlue;
    return x < 4 ? kRed : kGreen;
}

PixelImage ReadPicture(const std::filesystem::path& file) {
    PixelImage image;
    if (ZOVA_GetPictureFileType(WidePath(file).c_str()) == 0) {
        BmpPicture bmp = ReadBmpFile(file);
        // The empty image returned here has size 0 x 0, so loaded() is false.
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
        // This block ends before the picture is freed because GDI does not delete a bitmap that is
        // still selected into a device context.
        MemoryDC dc(nullptr);
        Selection selected(dc.get(), ZOVA_GetBitmap(picture, 0));
        if (selected) {
            // The size is set only once the pixels can be read, otherwise at() would index an
            // empty vector.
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
    // With an error code, a folder that cannot be opened gives an empty list instead of an
    // exception.
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        const std::u8string name = entry.path().filename().u8string();
        names.emplace_back(name.begin(), name.end());
    }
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

}  // namespace zova::test
