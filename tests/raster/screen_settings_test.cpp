// The virtual screen's settings, read once per process from ZOVA_SCREEN_BPP
// and ZOVA_SCREEN_DPI. Each group runs only in the environment it names:
// CTest starts the program once per setting (see tests/CMakeLists.txt); in
// any other environment the group is skipped.
#include <cstdlib>
#include <cstring>

#include "raster_fixtures.h"
#include "test_support.h"
#include "zova_gdi_guards.h"

namespace zova::test {
namespace {

// A null argument demands that the variable be unset; a variable set to an empty string does not
// count as unset. Both variables must match.
bool EnvironmentIs(const char* bitsPerPixel, const char* dotsPerInch) {
    const auto same = [](const char* name, const char* wanted) {
        const char* value = std::getenv(name);
        return wanted ? value && std::strcmp(value, wanted) == 0 : value == nullptr;
    };
    return same("ZOVA_SCREEN_BPP", bitsPerPixel) && same("ZOVA_SCREEN_DPI", dotsPerInch);
}

// GTEST_SKIP returns from the function it stands in, so this belongs directly in a test body,
// ahead of the checks; inside a helper it would leave only the helper.
#define REQUIRE_SCREEN_ENVIRONMENT(bpp, dpi)                                                          \
    if (!EnvironmentIs(bpp, dpi))                                                                     \
    GTEST_SKIP() << "runs with ZOVA_SCREEN_BPP=" << (bpp ? bpp : "(unset)")                           \
                 << " ZOVA_SCREEN_DPI=" << (dpi ? dpi : "(unset)")

// The settings are this layer's; the system's screen is whatever the machine has.
class ScreenSettings : public RasterLayerChoice {};

struct Caps {
    int bitsPerPixel, dpiX, dpiY;
};

void ExpectCaps(const Caps& expected) {
    ScreenDC screen;
    // A new memory context holds a 1 by 1 monochrome bitmap, yet it must report the screen's
    // depth, not that bitmap's.
    MemoryDC memory(screen.get());
    for (HDC dc : {screen.get(), memory.get()}) {
        EXPECT_EQ(GetDeviceCaps(dc, BITSPIXEL), expected.bitsPerPixel);
        EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSX), expected.dpiX);
        EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSY), expected.dpiY);
        EXPECT_EQ(GetDeviceCaps(dc, PLANES), 1);
        EXPECT_GT(GetDeviceCaps(dc, HORZRES), 0);
        EXPECT_GT(GetDeviceCaps(dc, VERTRES), 0);
    }
    // Has to be made from the screen's context: the memory context, with its monochrome bitmap
    // selected, would give a 1-bit bitmap.
    BitmapObject compatible(CreateCompatibleBitmap(screen.get(), 2, 2));
    EXPECT_EQ(BitsPerPixelOf(compatible.get()), expected.bitsPerPixel);
}

// Completes a header for a bitmap compatible with the screen.
BITMAPINFOHEADER CompleteScreenHeader(std::array<DWORD, 3>* masks) {
    ScreenDC screen;
    BitmapObject bitmap(CreateCompatibleBitmap(screen.get(), 3, 2));
    // Room for the 40-byte header, three mask DWORDs and 256 colour table entries. Zeroing matters
    // too: a biBitCount of 0 makes the first GetDIBits call fill in the header alone.
    std::vector<uint8_t> record(52 + 1024, 0);
    auto* info = reinterpret_cast<BITMAPINFO*>(record.data());
    info->bmiHeader.biSize = 52;
    EXPECT_NE(GetDIBits(screen.get(), bitmap.get(), 0, 2, nullptr, info, DIB_RGB_COLORS), 0);
    // The masks come with a second call that names the depth.
    const BITMAPINFOHEADER completed = info->bmiHeader;
    if (completed.biCompression == BI_BITFIELDS) {
        EXPECT_NE(GetDIBits(screen.get(), bitmap.get(), 0, 2, nullptr, info, DIB_RGB_COLORS), 0);
    }
    // The masks are copied for BI_RGB as well. No second call is made then, and the 24-bit test
    // expects the three zeroes the record began with.
    std::memcpy(masks->data(), record.data() + 40, 12);
    info->bmiHeader = completed;
    return info->bmiHeader;
}

TEST_F(ScreenSettings, DefaultsAre32BitsAt96DotsPerInch) {
    REQUIRE_SCREEN_ENVIRONMENT(nullptr, nullptr);
    ExpectCaps({32, 96, 96});
    std::array<DWORD, 3> masks{};
    const BITMAPINFOHEADER header = CompleteScreenHeader(&masks);
    EXPECT_EQ(header.biBitCount, 32);
    EXPECT_EQ(header.biCompression, static_cast<DWORD>(BI_BITFIELDS));
    EXPECT_EQ(masks, (std::array<DWORD, 3>{0xFF0000, 0xFF00, 0xFF}));
}

TEST_F(ScreenSettings, SixteenBitScreenIs565) {
    // Two numbers set the horizontal and vertical resolution separately; a single one, as in the
    // 24-bit test, sets both.
    REQUIRE_SCREEN_ENVIRONMENT("16", "120,144");
    ExpectCaps({16, 120, 144});
    std::array<DWORD, 3> masks{};
    const BITMAPINFOHEADER header = CompleteScreenHeader(&masks);
    EXPECT_EQ(header.biBitCount, 16);
    EXPECT_EQ(header.biCompression, static_cast<DWORD>(BI_BITFIELDS));
    EXPECT_EQ(header.biSizeImage, 16u) << "3 pixels: 6 bytes padded to 8, two rows";
    EXPECT_EQ(masks, (std::array<DWORD, 3>{0xF800, 0x07E0, 0x001F}));

    Canvas canvas(1, 1);
    EXPECT_EQ(SetPixel(canvas.dc(), 0, 0, RGB(0x12, 0x34, 0x56)), RGB(0x10, 0x34, 0x52));
    EXPECT_EQ(SetPixel(canvas.dc(), 0, 0, RGB(255, 255, 255)), RGB(255, 255, 255));

    // 24-bit DIBs land in the screen's 16-bit format.
    ScreenDC screen;
    DibInfo info(1, 1, Dib24());
    // A 24-bit pixel is stored blue, green, red, so these bytes are RGB(0x12, 0x34, 0x56). The
    // fourth byte pads the row to a DWORD.
    const uint8_t pixel[] = {0x56, 0x34, 0x12, 0};
    // The header supplies the size and info describes the source pixels; the depth of the new
    // bitmap comes from the screen's context, so the pixel is converted on the way in.
    BitmapObject bitmap(CreateDIBitmap(screen.get(), &info.header(), CBM_INIT, pixel, info.get(), DIB_RGB_COLORS));
    EXPECT_EQ(BitsPerPixelOf(bitmap.get()), 16);
    EXPECT_EQ(BitmapPixel(bitmap.get(), 0, 0), RGB(0x10, 0x34, 0x52));
}

TEST_F(ScreenSettings, TwentyFourBitScreen) {
    REQUIRE_SCREEN_ENVIRONMENT("24", "120");
    ExpectCaps({24, 120, 120});
    std::array<DWORD, 3> masks{};
    // With BI_RGB there are no masks to report, in contrast to the 16-bit and 32-bit screens,
    // which use BI_BITFIELDS.
    const BITMAPINFOHEADER header = CompleteScreenHeader(&masks);
    EXPECT_EQ(header.biBitCount, 24);
    EXPECT_EQ(header.biCompression, static_cast<DWORD>(BI_RGB));
    EXPECT_EQ(header.biSizeImage, 24u) << "3 pixels: 9 bytes padded to 12, two rows";
    EXPECT_EQ(masks, (std::array<DWORD, 3>{0, 0, 0}));
}

TEST_F(ScreenSettings, UnusableValuesKeepTheDefaults) {
    // A depth of 8 is not accepted, and one bad half discards the whole resolution: the horizontal
    // value stays 96 although 120 is readable by itself.
    REQUIRE_SCREEN_ENVIRONMENT("8", "120,x");
    ExpectCaps({32, 96, 96});
}

}  // namespace
}  // namespace zova::test
