// CopyImage with LR_COPYDELETEORG: the copy is made as without the flag, then
// the original is deleted unless it is selected into a context.
#include <cstdlib>
#include <string>
#include <vector>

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
// gone. Also sections the copy has to convert: 24-bit ones of every row pad
// (widths 1 to 5) and of runs of several pixels (9, 17), bottom-up rows,
// another depth.
TEST_F(RasterCopyDeletingOriginal, SectionBecomesADeviceBitmapOfTheScreensFormat) {
    ScreenDC screen;
    const int screenBits = GetDeviceCaps(screen.get(), BITSPIXEL);
    struct Case {
        int width;
        int signedHeight;
        DibFormat format;
    };
    std::vector<Case> cases;
    for (int width : {1, 2, 3, 4, 5, 9, 17})
        for (int height : {-1, -3}) {
            cases.push_back({width, height, Dib24()});
            cases.push_back({width, height, Dib32Rgb()});
        }
    cases.push_back({5, 3, Dib24()});
    cases.push_back({5, 3, Dib32Rgb()});
    cases.push_back({5, -3, Dib8()});
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.format.name) + " " + std::to_string(c.width) + "x" + std::to_string(c.signedHeight));
        const int height = std::abs(c.signedHeight);
        const int objects = static_cast<int>(GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS));
        HBITMAP section = PaintedSection(c.width, c.signedHeight, c.format);
        BitmapObject copy(static_cast<HBITMAP>(CopyImage(section, IMAGE_BITMAP, 0, 0, LR_COPYDELETEORG)));
        ASSERT_TRUE(copy);
        EXPECT_FALSE(IsLive(section)) << "the section is deleted";
        // Wine counts no GDI objects (wine::kCountsNoGdiObjects): the count holds trivially there.
        if (!RunningUnderWine()) {
            EXPECT_EQ(static_cast<int>(GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS)), objects + 1);
        }
        BITMAP d{};
        ASSERT_EQ(GetObjectW(copy.get(), sizeof(d), &d), static_cast<int>(sizeof(d)));
        EXPECT_EQ(d.bmWidth, c.width);
        EXPECT_EQ(d.bmHeight, height);
        EXPECT_EQ(d.bmBitsPixel, screenBits);
        EXPECT_EQ(d.bmBits, nullptr) << "a device bitmap, not a section";
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < c.width; ++x)
                EXPECT_EQ(BitmapPixel(copy.get(), x, y), Pattern(x, y)) << "pixel " << x << "," << y;
        // Pixels as 32-bit DIB values: the fourth byte of every one is 0.
        DibInfo info(c.width, -height, Dib32Rgb());
        std::vector<uint32_t> values(static_cast<size_t>(c.width) * static_cast<size_t>(height), 0xDEADBEEF);
        ASSERT_EQ(GetDIBits(screen.get(), copy.get(), 0, static_cast<UINT>(height), values.data(), info.get(),
                            DIB_RGB_COLORS),
                  height);
        for (const uint32_t value : values) ASSERT_EQ(value >> 24, 0u);
    }
}

TEST_F(RasterCopyDeletingOriginal, SelectedOriginalStays) {
    Canvas original(MakeSection(4, -2, Dib32Rgb()));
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
