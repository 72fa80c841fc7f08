// ZOVA_SaveBitmapFile: any frame as a BMP file with the plain 40-byte header,
// which loads back through the platform's own BMP loader (also Wine's) with
// the pixels the picture has, at every depth.
#include <cstdio>
#include <filesystem>
#include <vector>

#include "dib_sections.h"
#include "picture_helpers.h"

namespace {

using zova::test::MakeSection;
using zova::test::ScopedPicture;
using zova::test::Section;
using zova::test::TempDir;
using zova::test::U16;
using zova::test::U32;


// Reads the pixels through GDI row by row from the top, so (x, y) lands at y * width + x whatever
// the bitmap's depth or row order. The list holds no width or height: two lists are equal when
// their pixels match in number and order.
std::vector<COLORREF> PixelsOf(HBITMAP bitmap) {
    const SIZE size = zova::test::BitmapSize(bitmap);
    std::vector<COLORREF> out;
    for (int y = 0; y < size.cy; ++y)
        for (int x = 0; x < size.cx; ++x) out.push_back(zova::test::BitmapPixel(bitmap, x, y));
    return out;
}

// RGBQUAD lists blue, green, red, reserved, so entry 1 is blue 254, green 7, red 13. Green and red
// wrap at 256 (entry 37 has green 259 - 256 = 3), but blue differs in each of up to 256 entries,
// so a wrong index always shows as a wrong colour.
std::vector<RGBQUAD> Palette(int entries) {
    std::vector<RGBQUAD> out;
    for (int i = 0; i < entries; ++i)
        out.push_back(RGBQUAD{static_cast<BYTE>(255 - i), static_cast<BYTE>(i * 7), static_cast<BYTE>(i * 13), 0});
    return out;
}

struct DepthCase {
    const char* name;
    Section section;
    DWORD wantCompression;
    // Four bytes per palette entry, so 2, 16 and 256 colours give 8, 64 and 1024; three 4-byte
    // masks give 12.
    uint32_t wantTableBytes;  // masks or colour table after the header
};

// GoogleTest builds a new fixture for each test, so files saved by one test are not in the folder
// of the next.
class SaveBitmapFile : public zova::test::GdiLeakCheck {
protected:
    TempDir folder_;
};

TEST_F(SaveBitmapFile, EveryDepthLoadsBackWithItsPixels) {
    // A width of 7 leaves padding at the end of the rows at every depth but 32 bits; at 24 bits,
    // 21 bytes of pixels become a stride of 24. The 5-5-5 section has no masks of its own, yet its
    // file is expected to state them.
    const DepthCase cases[] = {
        {"1 bit", {7, 3, 1, BI_RGB, {}, Palette(2)}, BI_RGB, 8},
        {"4 bits", {7, 3, 4, BI_RGB, {}, Palette(16)}, BI_RGB, 64},
        {"8 bits", {7, 3, 8, BI_RGB, {}, Palette(256)}, BI_RGB, 1024},
        {"16 bits 5-6-5", {7, 3, 16, BI_BITFIELDS, {0xF800, 0x07E0, 0x001F}, {}}, BI_BITFIELDS, 12},
        {"16 bits 5-5-5", {7, 3, 16, BI_RGB, {}, {}}, BI_BITFIELDS, 12},
        {"24 bits", {7, 3, 24, BI_RGB, {}, {}}, BI_RGB, 0},
        {"32 bits", {7, 3, 32, BI_RGB, {}, {}}, BI_RGB, 0},
    };
    for (const DepthCase& c : cases) {
        HBITMAP section = MakeSection(c.section, [&](uint8_t* rows, size_t stride) {
            // 37 is odd, so the byte values repeat only after 256 steps, and the largest section
            // here has 84 bytes: no two bytes are equal, and a shifted or swapped row changes the
            // pixels.
            for (size_t i = 0; i < stride * 3; ++i) rows[i] = static_cast<uint8_t>(37 * i + 11);
        });
        ASSERT_NE(section, nullptr) << c.name;
        ScopedPicture picture(HZOVAFromHBITMAP(section));
        const auto path = folder_.file("saved.bmp");
        // Every case saves to the same name, so each save after the first replaces an existing
        // file.
        ASSERT_EQ(ZOVA_SaveBitmapFile(picture.get(), 0, folder_.wideFile("saved.bmp").c_str()), 1) << c.name;

        const std::vector<uint8_t> file = zova::test::ReadFileBytes(path);
        const uint32_t stride = static_cast<uint32_t>(zova::test::Stride(7, c.section.bits));
        EXPECT_EQ(U16(file, 0), 0x4D42u) << c.name;
        EXPECT_EQ(U32(file, 14), 40u) << c.name << ": biSize";
        EXPECT_EQ(U16(file, 28), static_cast<uint32_t>(c.section.bits)) << c.name;
        EXPECT_EQ(U32(file, 30), c.wantCompression) << c.name;
        // The pixels start after the 14-byte file header, the 40-byte info header and the table.
        // For 8 bits that is 54 + 1024 = 1078, and three rows of 8 bytes bring the file to 1102.
        EXPECT_EQ(U32(file, 10), 54u + c.wantTableBytes) << c.name << ": bfOffBits";
        EXPECT_EQ(file.size(), 54u + c.wantTableBytes + 3 * stride) << c.name;
        EXPECT_EQ(U32(file, 2), file.size()) << c.name << ": bfSize";

        for (const UINT kind : {UINT{0}, UINT{LR_CREATEDIBSECTION}}) {
            // The file is right; Wine's section of it is not.
            if (kind && c.section.compression == BI_BITFIELDS && zova::test::RunningUnderWine()) {
                std::printf("%s: %s\n", c.name, zova::test::wine::kLoadsFiveSixFiveFilesAsOtherSections);
                // Skips the section pass of the 5-6-5 case alone; the 5-5-5 section is BI_RGB, so
                // its file is still loaded both ways.
                continue;
            }
            HBITMAP loaded = static_cast<HBITMAP>(LoadImageW(nullptr, folder_.wideFile("saved.bmp").c_str(),
                                                             IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE | kind));
            ASSERT_NE(loaded, nullptr) << c.name << ": the platform's loader opens the file";
            EXPECT_EQ(PixelsOf(loaded), PixelsOf(ZOVA_GetBitmap(picture.get(), 0)))
                << c.name << (kind ? ", as a DIB section" : ", as a device bitmap");
            DeleteObject(loaded);
        }
    }
}

TEST_F(SaveBitmapFile, EveryFrameOfAnAnimationAndNoneBeyond) {
    const auto file = zova::test::TestDataDir().parent_path().parent_path() / "samples" / "bouncing-ball.gif";
    ScopedPicture picture(ZOVA_LoadPictureFile(zova::test::WidePath(file).c_str()));
    ASSERT_GT(picture.get(), 0);
    const int frames = ZOVA_GetFrameCount(picture.get());
    // With at least two frames, the loop also saves one other than frame 0.
    ASSERT_GE(frames, 2);
    for (int frame = 0; frame < frames; ++frame) {
        const std::string name = "frame-" + std::to_string(frame) + ".bmp";
        ASSERT_EQ(ZOVA_SaveBitmapFile(picture.get(), frame, folder_.wideFile(name).c_str()), 1) << frame;
        HBITMAP loaded = static_cast<HBITMAP>(
            LoadImageW(nullptr, folder_.wideFile(name).c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE));
        ASSERT_NE(loaded, nullptr) << frame;
        EXPECT_EQ(PixelsOf(loaded), PixelsOf(ZOVA_GetBitmap(picture.get(), frame))) << frame;
        DeleteObject(loaded);
    }
    // No such frame, no such picture, no name: 0 and no file.
    EXPECT_EQ(ZOVA_SaveBitmapFile(picture.get(), frames, folder_.wideFile("beyond.bmp").c_str()), 0);
    EXPECT_EQ(ZOVA_SaveBitmapFile(picture.get(), -1, folder_.wideFile("beyond.bmp").c_str()), 0);
    EXPECT_EQ(ZOVA_SaveBitmapFile(0, 0, folder_.wideFile("beyond.bmp").c_str()), 0);
    EXPECT_EQ(ZOVA_SaveBitmapFile(picture.get(), 0, nullptr), 0);
    // One check covers the three failed calls that share this name.
    EXPECT_FALSE(std::filesystem::exists(folder_.file("beyond.bmp")));
}

// A still picture has frame 0 alone, as in every call taking a frame index
// but ZOVA_GetBitmap: frame 0 saves its bitmap, another index writes nothing.
TEST_F(SaveBitmapFile, AStillPictureSavesFrameZeroAlone) {
    // Ten different colours with no channel above 200, so a flipped or mirrored save cannot match;
    // (3, 1) is RGB(150, 90, 3).
    ScopedPicture picture = zova::test::PaintedPicture(5, 2, [](int x, int y) { return RGB(50 * x, 90 * y, 3); });
    ASSERT_EQ(ZOVA_SaveBitmapFile(picture.get(), 0, folder_.wideFile("still.bmp").c_str()), 1);
    HBITMAP loaded = static_cast<HBITMAP>(
        LoadImageW(nullptr, folder_.wideFile("still.bmp").c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE));
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(PixelsOf(loaded), PixelsOf(ZOVA_GetBitmap(picture.get(), 0)));
    DeleteObject(loaded);
    for (int frame : {1, 4, -1}) {
        // Each pass expects the same error code, so without this reset a code left by the pass
        // before could satisfy the check.
        SetLastError(ERROR_SUCCESS);
        EXPECT_EQ(ZOVA_SaveBitmapFile(picture.get(), frame, folder_.wideFile("other.bmp").c_str()), 0) << frame;
        // Read before the file system is queried, since that may change the last error.
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER)) << frame;
        EXPECT_FALSE(std::filesystem::exists(folder_.file("other.bmp"))) << frame;
    }
}

}  // namespace
