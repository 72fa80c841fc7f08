// The GDI and USER behaviour the library is built on, as the library uses it:
// the mask sequence of transparent drawing, bitmaps from files and resources,
// header completion before a fetch. Like every raster test these run on this
// layer and on the system's GDI (Windows, or Wine when the Windows builds are
// tested here); the rules for each function in detail are in the other files.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <vector>

#include "test_resources.h"
#include "test_support.h"
#include "zova_platform.h"

namespace zova::test {
namespace {

class GdiServices : public GdiLeakCheck {};

// A monochrome bitmap whose pixel (x, y) is set (white) where isSet says so,
// selected into a context of its own.
class MaskCanvas : public Canvas {
public:
    // CreateBitmap with null bits leaves the pixels undefined, so the Paint call gives the mask
    // its contents. isSet is a plain function pointer, so a lambda passed here cannot capture
    // anything.
    MaskCanvas(int width, int height, bool (*isSet)(int x, int y)) : Canvas(CreateBitmap(width, height, 1, 1, nullptr)) {
        Paint([&](int x, int y) { return isSet(x, y) ? RGB(255, 255, 255) : RGB(0, 0, 0); });
    }
};

TEST_F(GdiServices, ScreenCompatibleBitmapKeepsExactColours) {
    // Channel values such as 10, 20 and 0x40 need eight bits to survive. A 16-bit screen keeps
    // five bits of red, which turns 10 into 8, so this test needs a true-colour screen.
    const std::array<COLORREF, 6> colours = {RGB(0, 0, 0),     RGB(255, 255, 255), RGB(255, 0, 0),
                                             RGB(0x80, 0x40, 0x20), RGB(10, 20, 30), RGB(200, 100, 50)};
    Canvas canvas(static_cast<int>(colours.size()), 1);
    // All pixels are written before the first is read back, so a write that also changed a
    // neighbour would show.
    for (size_t i = 0; i < colours.size(); ++i) SetPixel(canvas.dc(), static_cast<int>(i), 0, colours[i]);
    for (size_t i = 0; i < colours.size(); ++i)
        EXPECT_EQ(canvas.Pixel(static_cast<int>(i), 0), colours[i])
            << "have " << ColourText(canvas.Pixel(static_cast<int>(i), 0)) << ", want " << ColourText(colours[i]);
}

TEST_F(GdiServices, SelectObjectReturnsTheObjectItReplaces) {
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP first = CreateBitmap(2, 2, 1, 1, nullptr);
    HBITMAP second = CreateBitmap(2, 2, 1, 1, nullptr);
    // The stock bitmap has to be remembered here, because the context must hold it again before
    // the two bitmaps below can be deleted.
    HGDIOBJ original = SelectObject(dc, first);
    EXPECT_NE(original, nullptr) << "a new context holds a stock bitmap";
    EXPECT_EQ(SelectObject(dc, second), first);
    // This takes second out of the context. Neither bitmap is selected any more, so both can be
    // deleted before the context goes.
    EXPECT_EQ(SelectObject(dc, original), second);
    DeleteObject(second);
    DeleteObject(first);
    DeleteDC(dc);
}

TEST_F(GdiServices, ColourToMonochromeSetsPixelsOfTheSourceBackgroundColour) {
    const COLORREF key = RGB(255, 0, 0);
    // Odd pixels are one step of red away from the key (254 against 255), so only an exact match
    // gives the expected white, black, white, black.
    Canvas source(MakeBitmap(4, 1, [&](int x, int) { return x % 2 == 0 ? key : RGB(254, 0, 0); }));
    Canvas target(CreateBitmap(4, 1, 1, 1, nullptr));
    // For a colour-to-monochrome copy the key is the background colour of the source context, not
    // the target's. Source pixels equal to it become set bits (white), and the rest become clear
    // bits (black).
    SetBkColor(source.dc(), key);
    ASSERT_TRUE(BitBlt(target.dc(), 0, 0, 4, 1, source.dc(), 0, 0, SRCCOPY));
    for (int x = 0; x < 4; ++x)
        EXPECT_EQ(target.Pixel(x, 0), x % 2 == 0 ? RGB(255, 255, 255) : RGB(0, 0, 0)) << "x " << x;
}

TEST_F(GdiServices, MonochromeToColourUsesTheDestinationColours) {
    {
        MaskCanvas source(4, 1, [](int x, int) { return x < 2; });
        // The fill matches neither expected colour, so a copy that left a pixel alone would fail
        // the check.
        Canvas canvas(4, 1, RGB(9, 9, 9));
        // In this direction the two colours are read from the destination context, so they are set
        // on canvas and not on source. Pixels 0 and 1 are set and become green; pixels 2 and 3 are
        // clear and become blue.
        SetBkColor(canvas.dc(), RGB(0, 255, 0));
        SetTextColor(canvas.dc(), RGB(0, 0, 255));
        ASSERT_TRUE(BitBlt(canvas.dc(), 0, 0, 4, 1, source.dc(), 0, 0, SRCCOPY));
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(canvas.Pixel(x, 0), x < 2 ? RGB(0, 255, 0) : RGB(0, 0, 255))
                << "x " << x << ": set bits take the background colour, clear bits the text colour";
    }
}

TEST_F(GdiServices, RasterOperationsCombineSourceAndDestination) {
    // These bytes give each operation a result of its own. For red, F0 and 3C give 3C for the
    // copy, 30 for AND, FC for OR and C3 for the inverted copy, and none of them is the F0 that
    // was there before.
    const COLORREF destination = RGB(0xF0, 0x0F, 0x55);
    const COLORREF source = RGB(0x3C, 0xFF, 0x0F);
    struct Case {
        const char* name;
        DWORD operation;
        COLORREF expected;
    };
    const Case cases[] = {
        {"SRCCOPY", SRCCOPY, source},
        {"SRCAND", SRCAND, RGB(0xF0 & 0x3C, 0x0F & 0xFF, 0x55 & 0x0F)},
        {"SRCPAINT", SRCPAINT, RGB(0xF0 | 0x3C, 0x0F | 0xFF, 0x55 | 0x0F)},
        {"NOTSRCCOPY", NOTSRCCOPY, RGB(0xFF - 0x3C, 0xFF - 0xFF, 0xFF - 0x0F)},
    };
    Canvas from(1, 1, source);
    for (const Case& c : cases) {
        // Each operation overwrites the destination pixel, so every case starts from a new canvas.
        // The source is only read and can serve all of them.
        Canvas to(1, 1, destination);
        ASSERT_TRUE(BitBlt(to.dc(), 0, 0, 1, 1, from.dc(), 0, 0, c.operation)) << c.name;
        EXPECT_EQ(to.Pixel(0, 0), c.expected)
            << c.name << ": have " << ColourText(to.Pixel(0, 0)) << ", want " << ColourText(c.expected);
    }
}

// The mask sequence of transparent drawing, with GDI calls alone: pixels of the
// key colour leave the destination as it was, all others are copied exactly.
TEST_F(GdiServices, MaskTransferLeavesTheKeyColourOut) {
    const COLORREF key = RGB(255, 0, 255);
    const COLORREF backdrop = RGB(10, 200, 30);
    // The key fills the five squares of the checkerboard where x + y is even. The other four have
    // blue 7, as in (1, 0) = RGB(40, 0, 7), so none of them can equal the key by accident.
    auto picture = [&](int x, int y) { return (x + y) % 2 == 0 ? key : RGB(40 * x, 50 * y, 7); };
    {
        Canvas imageDc(MakeBitmap(3, 3, picture));
        Canvas maskDc(CreateBitmap(3, 3, 1, 1, nullptr));
        Canvas canvas(3, 3, backdrop);

        SetBkColor(imageDc.dc(), key);
        // The mask becomes white where the image has the key and black elsewhere. It must be taken
        // before the next copy into imageDc, which wipes the key colour out of the image.
        BitBlt(maskDc.dc(), 0, 0, 3, 3, imageDc.dc(), 0, 0, SRCCOPY);
        // The image is now the destination, so its colours decide what the mask bits turn into.
        // Set bits become black and clear bits white, and the AND blackens the key pixels while
        // leaving the others unchanged.
        SetBkColor(imageDc.dc(), RGB(0, 0, 0));
        SetTextColor(imageDc.dc(), RGB(255, 255, 255));
        BitBlt(imageDc.dc(), 0, 0, 3, 3, maskDc.dc(), 0, 0, SRCAND);
        // The same mask is used with the colours the other way round. Key pixels are ANDed with
        // white and keep the backdrop; all others are ANDed with black and are cleared for the
        // image.
        SetBkColor(canvas.dc(), RGB(255, 255, 255));
        SetTextColor(canvas.dc(), RGB(0, 0, 0));
        BitBlt(canvas.dc(), 0, 0, 3, 3, maskDc.dc(), 0, 0, SRCAND);
        // At each pixel one side of the OR is now black, so nothing mixes. At (0, 0) black OR the
        // backdrop gives the backdrop, and at (1, 0) RGB(40, 0, 7) OR black gives the image's own
        // pixel.
        BitBlt(canvas.dc(), 0, 0, 3, 3, imageDc.dc(), 0, 0, SRCPAINT);

        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 3; ++x) {
                const COLORREF want = picture(x, y) == key ? backdrop : picture(x, y);
                EXPECT_EQ(canvas.Pixel(x, y), want) << "(" << x << ", " << y << ") have "
                                                    << ColourText(canvas.Pixel(x, y)) << ", want " << ColourText(want);
            }
    }
}

// A 2 x 2 24-bit DIB: rows in memory order, each padded to four bytes.
struct Dib24 {
    // At 24 bits there is no colour table, so this header alone can be passed where a BITMAPINFO
    // is expected.
    BITMAPINFOHEADER header{};
    std::vector<uint8_t> bits;
};

// Only the sign of height changes what the bytes mean: 2 says the first row in memory is the
// bottom one, -2 says it is the top one. The buffer holds two rows either way.
Dib24 MakeDib24(int height, const std::array<COLORREF, 4>& rowsInMemoryOrder) {
    Dib24 dib;
    dib.header.biSize = sizeof(BITMAPINFOHEADER);
    dib.header.biWidth = 2;
    dib.header.biHeight = height;
    dib.header.biPlanes = 1;
    dib.header.biBitCount = 24;
    dib.header.biCompression = BI_RGB;
    constexpr size_t kStride = 8;  // 2 pixels x 3 bytes, padded to 4
    dib.bits.assign(kStride * 2, 0);
    for (size_t i = 0; i < 4; ++i) {
        // i / 2 picks the row and i % 2 the pixel in it. For i = 3 the offset is 1 * 8 + 1 * 3 =
        // 11.
        uint8_t* pixel = &dib.bits[(i / 2) * kStride + (i % 2) * 3];
        // A 24-bit DIB stores blue first, while a COLORREF has red in its low byte, so the
        // channels are written one by one and not copied as a block.
        pixel[0] = GetBValue(rowsInMemoryOrder[i]);
        pixel[1] = GetGValue(rowsInMemoryOrder[i]);
        pixel[2] = GetRValue(rowsInMemoryOrder[i]);
    }
    return dib;
}

TEST_F(GdiServices, CreateDIBitmapHonoursRowOrder) {
    const std::array<COLORREF, 4> memory = {RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255), RGB(1, 2, 3)};
    for (int height : {2, -2}) {
        Dib24 dib = MakeDib24(height, memory);
        HDC screen = GetDC(nullptr);
        // CBM_INIT makes the call copy the bits; without it the bitmap's contents would be
        // undefined. The header is passed twice, once for the size of the bitmap and once to
        // describe the bits.
        HBITMAP bitmap = CreateDIBitmap(screen, &dib.header, CBM_INIT, dib.bits.data(),
                                        reinterpret_cast<BITMAPINFO*>(&dib.header), DIB_RGB_COLORS);
        ReleaseDC(nullptr, screen);
        ASSERT_NE(bitmap, nullptr);
        const bool bottomUp = height > 0;
        for (int i = 0; i < 4; ++i) {
            const int x = i % 2;
            // With height 2, memory pixel 0 belongs at (0, 1), the bottom row; with height -2 it
            // belongs at (0, 0).
            const int y = bottomUp ? 1 - i / 2 : i / 2;
            EXPECT_EQ(BitmapPixel(bitmap, x, y), memory[static_cast<size_t>(i)])
                << "height " << height << ", (" << x << ", " << y << ")";
        }
        DeleteObject(bitmap);
    }
}

TEST_F(GdiServices, GetDIBitsCompletesTheHeaderThenCopiesRows) {
    HBITMAP bitmap = MakeBitmap(3, 2, [](int x, int y) { return RGB(x * 80, y * 120, 5); });
    HDC screen = GetDC(nullptr);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = 3;
    info.bmiHeader.biHeight = 2;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    info.bmiHeader.biCompression = BI_RGB;
    // With a null buffer no rows are copied and the call only fills in the header. biSizeImage was
    // zero until now, so the value checked below comes from this call.
    ASSERT_NE(GetDIBits(screen, bitmap, 0, 2, nullptr, &info, DIB_RGB_COLORS), 0);
    constexpr size_t kStride = 12;  // 3 pixels x 3 bytes, padded to 4
    EXPECT_EQ(info.bmiHeader.biSizeImage, kStride * 2);
    // The filler 0xEE (238) is no channel value of the picture, so a pixel byte left unwritten
    // cannot pass for a right one.
    std::vector<uint8_t> rows(kStride * 2, 0xEE);
    EXPECT_EQ(GetDIBits(screen, bitmap, 0, 2, rows.data(), &info, DIB_RGB_COLORS), 2);
    ReleaseDC(nullptr, screen);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) {
            // The positive biHeight asks for bottom-up rows, so y = 0 is the second row in memory.
            // Pixel (2, 0) starts at byte 1 * 12 + 2 * 3 = 18.
            const uint8_t* pixel = &rows[static_cast<size_t>(1 - y) * kStride + static_cast<size_t>(x) * 3];
            EXPECT_EQ(RGB(pixel[2], pixel[1], pixel[0]), RGB(x * 80, y * 120, 5)) << x << ", " << y;
        }
    DeleteObject(bitmap);
}

TEST_F(GdiServices, GetObjectDescribesABitmap) {
    HBITMAP bitmap = CreateBitmap(70, 3, 1, 1, nullptr);
    BITMAP description{};
    EXPECT_EQ(GetObjectW(bitmap, sizeof(description), &description), static_cast<int>(sizeof(BITMAP)));
    EXPECT_EQ(description.bmWidth, 70);
    EXPECT_EQ(description.bmHeight, 3);
    EXPECT_EQ(description.bmBitsPixel, 1);
    DeleteObject(bitmap);
}

TEST_F(GdiServices, CopyImageKeepsOrScalesABitmap) {
    HBITMAP original = MakeBitmap(2, 2, [](int x, int y) { return RGB(100 * x, 100 * y, 50); });
    // A width and height of 0 without LR_DEFAULTSIZE keep the original's size. The result is a
    // second bitmap, and both handles have to be deleted.
    HBITMAP same = static_cast<HBITMAP>(CopyImage(original, IMAGE_BITMAP, 0, 0, 0));
    ASSERT_NE(same, nullptr);
    EXPECT_NE(same, original);
    EXPECT_EQ(BitmapSize(same).cx, 2);
    EXPECT_EQ(BitmapPixel(same, 1, 1), RGB(100, 100, 50));
    // The sides grow by different factors, 2 and 3, so swapped dimensions would show. Only the
    // size is checked here, not the scaled pixels.
    HBITMAP scaled = static_cast<HBITMAP>(CopyImage(original, IMAGE_BITMAP, 4, 6, LR_CREATEDIBSECTION));
    ASSERT_NE(scaled, nullptr);
    EXPECT_EQ(BitmapSize(scaled).cx, 4);
    EXPECT_EQ(BitmapSize(scaled).cy, 6);
    DeleteObject(scaled);
    DeleteObject(same);
    DeleteObject(original);
}

// The JPEG load decodes into a DIB section of the screen's depth and makes its
// picture with CopyImage and LR_COPYDELETEORG: a device bitmap of the screen's
// format with the section's pixels, the section deleted.
TEST_F(GdiServices, CopyImageDeletingTheOriginalTurnsASectionIntoADeviceBitmap) {
    HDC screen = GetDC(nullptr);
    const int screenBits = GetDeviceCaps(screen, BITSPIXEL);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = 3;
    // The negative height makes the section top-down, so the array below can be copied in reading
    // order.
    info.bmiHeader.biHeight = -2;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP section = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    ReleaseDC(nullptr, screen);
    ASSERT_NE(section, nullptr);
    // Values 0x00RRGGBB (blue in the low byte), the top row first.
    const uint32_t pixels[6] = {0x0000FF, 0x00FF00, 0xFF0000, 0xFFFFFF, 0x000000, 0xFF00FF};
    // Rows of 32-bit pixels need no padding: 3 pixels take 12 bytes, and the 24 bytes of the array
    // fill both rows exactly.
    std::memcpy(bits, pixels, sizeof(pixels));
    // LR_COPYDELETEORG ends the life of section in this call, so only copy is deleted at the end
    // of the test.
    HBITMAP copy = static_cast<HBITMAP>(CopyImage(section, IMAGE_BITMAP, 0, 0, LR_COPYDELETEORG));
    ASSERT_NE(copy, nullptr);
    // For a live bitmap a null buffer asks for the size needed, which is never 0, so 0 here means
    // that the handle is dead.
    EXPECT_EQ(GetObjectW(section, 0, nullptr), 0) << "the section is deleted";
    BITMAP description{};
    ASSERT_EQ(GetObjectW(copy, sizeof(description), &description), static_cast<int>(sizeof(BITMAP)));
    EXPECT_EQ(description.bmBitsPixel, screenBits);
    EXPECT_EQ(description.bmBits, nullptr) << "a device bitmap, not a section";
    // The section's 0x0000FF is blue, while the same number read as a COLORREF would be red. This
    // check therefore catches a copy that swaps the channels.
    EXPECT_EQ(BitmapPixel(copy, 0, 0), RGB(0, 0, 255));
    EXPECT_EQ(BitmapPixel(copy, 2, 0), RGB(255, 0, 0));
    EXPECT_EQ(BitmapPixel(copy, 2, 1), RGB(255, 0, 255));
    DeleteObject(copy);
}

// Pixels of tests/data/resources/*.bmp, top row first (see make_resources.py).
const std::array<COLORREF, 6> kResource101 = {RGB(255, 0, 0),     RGB(0, 255, 0), RGB(0, 0, 255),
                                              RGB(255, 255, 255), RGB(0, 0, 0),   RGB(0x80, 0x40, 0x20)};
// This picture is read as 2 wide and 3 high, so its fourth entry is pixel (1, 1).
const std::array<COLORREF, 6> kZovaNamed = {RGB(255, 255, 0), RGB(0, 255, 255),  RGB(255, 0, 255),
                                            RGB(128, 128, 128), RGB(10, 20, 30), RGB(200, 100, 50)};

// A failed ASSERT leaves only this helper, and the caller goes on to delete the bitmap it still
// owns. Checking the size first keeps a bitmap of the wrong shape out of the pixel loop.
void ExpectPixels(HBITMAP bitmap, int width, int height, const std::array<COLORREF, 6>& topRowFirst) {
    ASSERT_EQ(BitmapSize(bitmap).cx, width);
    ASSERT_EQ(BitmapSize(bitmap).cy, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const COLORREF want = topRowFirst[static_cast<size_t>(y * width + x)];
            EXPECT_EQ(BitmapPixel(bitmap, x, y), want) << "(" << x << ", " << y << ") want " << ColourText(want);
        }
}

TEST_F(GdiServices, LoadImageReadsABitmapFile) {
    const std::filesystem::path file = TestDataDir() / "resources" / "resource101.bmp";
    // The zero width and height, without LR_DEFAULTSIZE, take the size stored in the file.
    HBITMAP bitmap =
        static_cast<HBITMAP>(LoadImageW(nullptr, WidePath(file).c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE));
    ASSERT_NE(bitmap, nullptr) << file;
    ExpectPixels(bitmap, 3, 2, kResource101);
    DeleteObject(bitmap);
}

TEST_F(GdiServices, LoadImageRefusesAMissingFile) {
    TempDir folder;
    EXPECT_EQ(LoadImageW(nullptr, folder.wideFile("absent.bmp").c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE),
              nullptr);
}

TEST_F(GdiServices, LoadBitmapFindsTheProgramsResourcesByIdAndName) {
    HINSTANCE module = InstallTestBitmapResources();
    ASSERT_NE(module, nullptr);
    HBITMAP byId = LoadBitmapW(module, MAKEINTRESOURCEW(kResourceId));
    ASSERT_NE(byId, nullptr);
    ExpectPixels(byId, 3, 2, kResource101);
    DeleteObject(byId);
    HBITMAP byName = LoadBitmapW(module, kResourceName);
    ASSERT_NE(byName, nullptr);
    // The named picture is 2 x 3 where the numbered one is 3 x 2, so a lookup that returned the
    // wrong resource fails on its size already.
    ExpectPixels(byName, 2, 3, kZovaNamed);
    DeleteObject(byName);
    // Both ways of lookup are also tried with something that does not exist, to show that a miss
    // gives null and not some other bitmap.
    EXPECT_EQ(LoadBitmapW(module, MAKEINTRESOURCEW(102)), nullptr);
    EXPECT_EQ(LoadBitmapW(module, Widen("ZOVA_ABSENT").c_str()), nullptr);
}

TEST_F(GdiServices, ScreenReportsItsResolution) {
    HDC screen = GetDC(nullptr);
    ASSERT_NE(screen, nullptr);
    // The resolution depends on the machine, so all that can be required is that it is positive.
    EXPECT_GT(GetDeviceCaps(screen, LOGPIXELSX), 0);
    EXPECT_GT(GetDeviceCaps(screen, LOGPIXELSY), 0);
    ReleaseDC(nullptr, screen);
}

}  // namespace
}  // namespace zova::test
