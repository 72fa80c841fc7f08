// CopyImage with LR_COPYDELETEORG: the copy is made as without the flag, then
// the original is deleted unless it is selected into a context.
#include <cstdlib>
#include <string>

#include "raster_fixtures.h"
#include "test_support.h"
#include "zova_gdi_guards.h"

namespace zova::test {
namespace {

class RasterCopyDeletingOriginal : public GdiLeakCheck {};

// Colours of full or empty channels only, which every screen depth holds exactly.
COLORREF Pattern(int x, int y) {
    const int i = (x + 3 * y) % 8;
    return RGB(i & 1 ? 255 : 0, i & 2 ? 255 : 0, i & 4 ? 255 : 0);
}

// A section painted with Pattern and selected nowhere.
HBITMAP PaintedSection(int width, int signedHeight, const DibFormat& format) {
    HBITMAP section = MakeSection(width, signedHeight, format);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ previous = SelectObject(dc, section);
    for (int y = 0; y < std::abs(signedHeight); ++y)
        for (int x = 0; x < width; ++x) SetPixel(dc, x, y, Pattern(x, y));
    SelectObject(dc, previous);
    DeleteDC(dc);
    return section;
}

bool IsLive(HBITMAP bitmap) { return GetObjectW(bitmap, 0, nullptr) != 0; }

// The way the JPEG load makes its picture: a section of the screen's depth,
// top row first, becomes a device bitmap with its pixels, and the section is
// gone. Also sections the copy has to convert (bottom-up rows, another depth).
TEST_F(RasterCopyDeletingOriginal, SectionBecomesADeviceBitmapOfTheScreensFormat) {
    ScreenDC screen;
    const int screenBits = GetDeviceCaps(screen.get(), BITSPIXEL);
    struct Case {
        int signedHeight;
        DibFormat format;
    };
    for (const Case& c : {Case{-3, Dib32Rgb()}, Case{-3, Dib24()}, Case{3, Dib32Rgb()}, Case{-3, Dib8()}}) {
        SCOPED_TRACE(std::string(c.format.name) + (c.signedHeight < 0 ? " top-down" : " bottom-up"));
        const int objects = static_cast<int>(GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS));
        HBITMAP section = PaintedSection(5, c.signedHeight, c.format);
        BitmapObject copy(static_cast<HBITMAP>(CopyImage(section, IMAGE_BITMAP, 0, 0, LR_COPYDELETEORG)));
        ASSERT_TRUE(copy);
        EXPECT_FALSE(IsLive(section)) << "the section is deleted";
        EXPECT_EQ(static_cast<int>(GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS)), objects + 1);
        BITMAP d{};
        ASSERT_EQ(GetObjectW(copy.get(), sizeof(d), &d), static_cast<int>(sizeof(d)));
        EXPECT_EQ(d.bmWidth, 5);
        EXPECT_EQ(d.bmHeight, 3);
        EXPECT_EQ(d.bmBitsPixel, screenBits);
        EXPECT_EQ(d.bmBits, nullptr) << "a device bitmap, not a section";
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 5; ++x)
                EXPECT_EQ(BitmapPixel(copy.get(), x, y), Pattern(x, y)) << "pixel " << x << "," << y;
    }
}

TEST_F(RasterCopyDeletingOriginal, SelectedOriginalStays) {
    SelectedBitmap original(MakeSection(4, -2, Dib32Rgb()));
    original.Paint(Pattern);
    BitmapObject copy(static_cast<HBITMAP>(CopyImage(original.bitmap(), IMAGE_BITMAP, 0, 0, LR_COPYDELETEORG)));
    ASSERT_TRUE(copy);
    EXPECT_TRUE(IsLive(original.bitmap()));
    for (int x = 0; x < 4; ++x) EXPECT_EQ(BitmapPixel(copy.get(), x, 1), Pattern(x, 1));
}

TEST_F(RasterCopyDeletingOriginal, DeviceBitmapAndScaledCopiesDeleteTheOriginalToo) {
    struct Case {
        int width, height;
        UINT flags;
    };
    for (const Case& c : {Case{0, 0, 0}, Case{8, 4, 0}, Case{0, 0, LR_CREATEDIBSECTION}}) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + " flags " + std::to_string(c.flags));
        HBITMAP original = CreateBitmap(4, 2, 1, 32, nullptr);
        BitmapObject copy(static_cast<HBITMAP>(CopyImage(original, IMAGE_BITMAP, c.width, c.height,
                                                         c.flags | LR_COPYDELETEORG)));
        ASSERT_TRUE(copy);
        EXPECT_FALSE(IsLive(original));
    }
}

}  // namespace
}  // namespace zova::test
