// LoadImageW on BMP files whose outcome depends on their colour table: which
// kind of bitmap a 1-bit picture becomes, and colour tables longer than any
// index reaches. The expectations are what Windows' loader gives (measured
// under Wine), and hold on this layer and on the system's alike.
#include <string>
#include <vector>

#include "bmp_fixture.h"
#include "raster_fixtures.h"
#include "test_support.h"
#include "zova_gdi_guards.h"

namespace zova::test {
namespace {

class RasterBmpLoad : public GdiLeakCheck {};

RGBQUAD Quad(COLORREF c) { return RGBQUAD{GetBValue(c), GetGValue(c), GetRValue(c), 0}; }

const COLORREF kWhite = RGB(255, 255, 255);
const COLORREF kBlack = RGB(0, 0, 0);

HBITMAP LoadFile(const TempDir& folder, const std::vector<uint8_t>& file, int width = 0, int height = 0) {
    WriteFileBytes(folder.file("picture.bmp"), file);
    return static_cast<HBITMAP>(
        LoadImageW(nullptr, folder.wideFile("picture.bmp").c_str(), IMAGE_BITMAP, width, height, LR_LOADFROMFILE));
}

int ScreenDepth() {
    ScreenDC screen;
    return GetDeviceCaps(screen.get(), BITSPIXEL);
}

// An 8 x 2 picture in 1 bit per pixel with the given colour table.
BmpFixture OneBit(std::vector<RGBQUAD> palette) {
    BmpFixture f;
    f.width = 8;
    f.height = 2;
    f.bitsPerPixel = 1;
    f.palette = std::move(palette);
    f.pixels = {1, 0, 1, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1, 1, 0, 1};
    return f;
}

TEST_F(RasterBmpLoad, OneBitBlackThenWhiteBecomesMonochrome) {
    struct Case {
        const char* name;
        std::vector<RGBQUAD> palette;
        bool monochrome;
    };
    const Case cases[] = {
        {"black, white", {Quad(kBlack), Quad(kWhite)}, true},
        {"black, white and unused entries", {Quad(kBlack), Quad(kWhite), Quad(RGB(9, 9, 9)), Quad(RGB(1, 2, 3))}, true},
        {"white, black", {Quad(kWhite), Quad(kBlack)}, false},
        {"black, red", {Quad(kBlack), Quad(RGB(255, 0, 0))}, false},
        {"black, nearly white", {Quad(kBlack), Quad(RGB(255, 255, 254))}, false},
    };
    TempDir folder;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const BmpFixture f = OneBit(c.palette);
        for (const SIZE size : {SIZE{0, 0}, SIZE{5, 3}}) {
            BitmapObject bitmap(LoadFile(folder, MakeBmpFile(f), size.cx, size.cy));
            ASSERT_TRUE(bitmap);
            EXPECT_EQ(BitsPerPixelOf(bitmap.get()), c.monochrome ? 1 : ScreenDepth()) << size.cx << "x" << size.cy;
            if (size.cx != 0) continue;
            for (int y = 0; y < f.height; ++y)
                for (int x = 0; x < f.width; ++x) {
                    const RGBQUAD entry = f.palette[f.pixels[static_cast<size_t>(y * f.width + x)]];
                    EXPECT_EQ(ColourText(BitmapPixel(bitmap.get(), x, y)),
                              ColourText(RGB(entry.rgbRed, entry.rgbGreen, entry.rgbBlue)))
                        << x << "," << y;
                }
        }
    }
}

// The format sets no limit on biClrUsed: a 24-bit picture's table is a
// palette hint it never indexes, and an 8-bit index reaches the first 256.
TEST_F(RasterBmpLoad, ColourTablesLongerThanAnyIndexReachesLoad) {
    std::vector<RGBQUAD> long300;
    for (int i = 0; i < 300; ++i) long300.push_back(Quad(RGB(i % 256, 255 - i % 256, (i * 7) % 256)));
    struct Case {
        const char* name;
        int bitsPerPixel;
        std::vector<uint32_t> pixels;
        std::vector<COLORREF> expected;
    };
    const Case cases[] = {
        {"24 bits", 24, {0xFF0000, 0x00FF00, 0x0000FF}, {RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255)}},
        {"8 bits", 8, {0, 1, 255}, {RGB(0, 255, 0), RGB(1, 254, 7), RGB(255, 0, (255 * 7) % 256)}},
    };
    TempDir folder;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BmpFixture f;
        f.width = 3;
        f.height = 1;
        f.bitsPerPixel = c.bitsPerPixel;
        f.palette = long300;
        f.pixels = c.pixels;
        BitmapObject bitmap(LoadFile(folder, MakeBmpFile(f)));
        ASSERT_TRUE(bitmap);
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(ColourText(BitmapPixel(bitmap.get(), x, 0)), ColourText(c.expected[static_cast<size_t>(x)])) << x;
    }
}

}  // namespace
}  // namespace zova::test
