// BMP files through ZOVA_LoadPictureFile: the picture keeps the file's size
// and pixels, whatever depth and row order the file uses.
#include "bmp_fixture.h"
#include "picture_helpers.h"

namespace {

using zova::test::BmpFixture;
using zova::test::ScopedPicture;
using zova::test::TempDir;

// 0x00RRGGBB as the fixture writes 24- and 32-bit pixels, to 0x00BBGGRR.
COLORREF FromRgb(uint32_t rgb) { return RGB((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF); }

// RGBQUAD stores blue first. The last entry has three different channels, so a swap of red and
// blue shows in it even where the others are misread as each other.
const std::vector<RGBQUAD> kFourColours = {
    {0x00, 0x00, 0xFF, 0},  // red
    {0x00, 0xFF, 0x00, 0},  // green
    {0xFF, 0x00, 0x00, 0},  // blue
    {0x40, 0x80, 0xC0, 0},  // RGB(0xC0, 0x80, 0x40)
};

// The name also becomes the test's name once all but letters and digits are dropped, so two names
// must still differ after that.
struct LoadCase {
    const char* name;
    BmpFixture file;
};

BmpFixture TrueColour(int bits, bool topDown) {
    BmpFixture f;
    f.width = 3;
    f.height = 2;
    f.bitsPerPixel = bits;
    f.topDown = topDown;
    // The top row comes first whatever topDown says, because ExpectedPixel counts rows from the
    // top. Three 24-bit pixels take 9 bytes, which a BMP row pads to 12, so the padding is tested
    // as well.
    f.pixels = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF, 0x000000, 0x804020};
    return f;
}

BmpFixture Palette(int bits, std::vector<RGBQUAD> palette, std::vector<uint32_t> indices, int width) {
    BmpFixture f;
    f.width = width;
    // The height follows from the number of indices: 8 indices at width 4 make 2 rows. The count
    // must be a multiple of the width, or the division drops the rest.
    f.height = static_cast<int>(indices.size()) / width;
    f.bitsPerPixel = bits;
    f.palette = std::move(palette);
    f.pixels = std::move(indices);
    return f;
}

std::vector<LoadCase> LoadCases() {
    // The odd widths are chosen to end inside a byte: three 4-bit pixels fill a byte and a half,
    // and nine 1-bit pixels need one bit of a second byte.
    return {
        {"24-bit, bottom row first", TrueColour(24, false)},
        {"24-bit, top row first", TrueColour(24, true)},
        {"32-bit", TrueColour(32, false)},
        {"32-bit, top row first", TrueColour(32, true)},
        {"8-bit palette", Palette(8, kFourColours, {0, 1, 2, 3, 3, 2, 1, 0}, 4)},
        {"4-bit palette, odd width", Palette(4, kFourColours, {3, 2, 1, 0, 1, 2}, 3)},
        {"1-bit palette", Palette(1, {{0, 0, 0, 0}, {0xFF, 0xFF, 0xFF, 0}}, {1, 0, 0, 1, 1, 1, 0, 0, 0}, 9)},
    };
}

// What a pixel of the fixture looks like once drawn.
COLORREF ExpectedPixel(const BmpFixture& f, int x, int y) {
    // Up to 8 bits the value is a palette index, above that the colour itself. In the 4-bit case
    // pixel (1, 1) is element 1 * 3 + 1 = 4, whose value 1 selects green.
    const uint32_t value = f.pixels[static_cast<size_t>(y) * f.width + x];
    if (f.bitsPerPixel <= 8) {
        const RGBQUAD& c = f.palette[value];
        return RGB(c.rgbRed, c.rgbGreen, c.rgbBlue);
    }
    return FromRgb(value);
}

void PrintTo(const LoadCase& c, std::ostream* os) { *os << c.name; }

class LoadBitmapFile : public zova::test::GdiLeakCheck, public ::testing::WithParamInterface<LoadCase> {};

TEST_P(LoadBitmapFile, KeepsSizeAndPixels) {
    const BmpFixture& f = GetParam().file;
    // The skip comes before any file or picture is made, and affects only the top-down cases under
    // Wine.
    if (f.topDown && zova::test::RunningUnderWine()) GTEST_SKIP() << zova::test::wine::kLoadsTopDownBmpFilesBlack;
    TempDir folder;
    zova::test::WriteFileBytes(folder.file("picture.bmp"), zova::test::MakeBmpFile(f));
    ScopedPicture picture(ZOVA_LoadPictureFile(folder.wideFile("picture.bmp").c_str()));
    // The checks below need a live picture, so a failed load ends the test here.
    ASSERT_GT(picture.get(), 0);
    SIZE size{};
    ZOVA_GetPictureSize(picture.get(), &size);
    EXPECT_EQ(size.cx, f.width);
    EXPECT_EQ(size.cy, f.height);
    // A picture from a BMP file is a still one and counts 0 frames, not 1.
    EXPECT_EQ(ZOVA_GetFrameCount(picture.get()), 0);
    // Both sides are turned into text so that a failure prints readable colours. The expected
    // colour goes through ScreenColour first, since the display's format may not hold it exactly.
    for (int y = 0; y < f.height; ++y)
        for (int x = 0; x < f.width; ++x)
            EXPECT_EQ(zova::test::ColourText(zova::test::PicturePixel(picture.get(), x, y)),
                      zova::test::ColourText(zova::test::ScreenColour(ExpectedPixel(f, x, y))))
                << "pixel (" << x << ", " << y << ")";
}

INSTANTIATE_TEST_SUITE_P(Files, LoadBitmapFile, ::testing::ValuesIn(LoadCases()),
                         [](const ::testing::TestParamInfo<LoadCase>& info) {
                             // GoogleTest refuses spaces and punctuation in these names, so
                             // "24-bit, top row first" becomes "24bittoprowfirst". The cast keeps
                             // a negative char out of isalnum, where it would be undefined.
                             std::string name;
                             for (const char* p = info.param.name; *p; ++p)
                                 if (std::isalnum(static_cast<unsigned char>(*p))) name += *p;
                             return name;
                         });

class LoadPictureFile : public zova::test::GdiLeakCheck {};

TEST_F(LoadPictureFile, UpperCaseExtensionLoadsAsBitmap) {
    TempDir folder;
    zova::test::WriteFileBytes(folder.file("PICTURE.BMP"), zova::test::MakeBmpFile(TrueColour(24, false)));
    ScopedPicture picture(ZOVA_LoadPictureFile(folder.wideFile("PICTURE.BMP").c_str()));
    EXPECT_GT(picture.get(), 0);
}

TEST_F(LoadPictureFile, LoaderIsChosenByNameNotByContent) {
    // The same bitmap bytes load under a bitmap name only: a JPEG name sends
    // them to the JPEG decoder, which refuses them.
    TempDir folder;
    const std::vector<uint8_t> bytes = zova::test::MakeBmpFile(TrueColour(24, false));
    // All three files hold identical bytes, so a different result can come only from the name.
    for (const char* name : {"same.bmp", "same.jpg", "same.jpeg"}) zova::test::WriteFileBytes(folder.file(name), bytes);
    ScopedPicture asBitmap(ZOVA_LoadPictureFile(folder.wideFile("same.bmp").c_str()));
    EXPECT_GT(asBitmap.get(), 0);
    EXPECT_EQ(ZOVA_LoadPictureFile(folder.wideFile("same.jpg").c_str()), 0);
    EXPECT_EQ(ZOVA_LoadPictureFile(folder.wideFile("same.jpeg").c_str()), 0);
}

TEST_F(LoadPictureFile, FailuresGiveZero) {
    TempDir folder;
    // A real bitmap under a name of no known type is not even opened.
    zova::test::WriteFileBytes(folder.file("picture.png"), zova::test::MakeBmpFile(TrueColour(24, false)));
    // These two have a bitmap's extension but no valid header, so they fail in the loading itself.
    // The file missing.bmp is never written.
    zova::test::WriteFileBytes(folder.file("text.bmp"), {'n', 'o', 't', ' ', 'a', ' ', 'b', 'm', 'p'});
    zova::test::WriteFileBytes(folder.file("empty.bmp"), {});
    for (const char* name : {"picture.png", "text.bmp", "empty.bmp", "missing.bmp"})
        EXPECT_EQ(ZOVA_LoadPictureFile(folder.wideFile(name).c_str()), 0) << name;
    EXPECT_EQ(ZOVA_LoadPictureFile(nullptr), 0);
}

}  // namespace
