// HZOVAFromHBITMAP takes any handle without looking at it: a null handle, a
// value that is no object, and bitmaps of every kind a host may own. Each
// such picture goes through every query, the four drawing functions and both
// saves, and is freed; nothing may crash, and only the bitmaps the library
// was given may disappear.
#include <filesystem>

#include <gtest/gtest.h>

#include "test_support.h"
#include "zova.h"

namespace zova::test {
namespace {

class HandedOverBitmaps : public GdiLeakCheck {
protected:
    // Everything a host does with a picture; the saves' results are returned.
    std::pair<int, int> UseAndFree(HZOVA picture) {
        SIZE size{-1, -1};
        ZOVA_GetPictureSize(picture, &size);
        ZOVA_GetFrameCount(picture);
        ZOVA_GetFrameDelayTime(picture, 0);
        ZOVA_GetBitmap(picture, 0);
        Canvas canvas(12, 10, RGB(9, 8, 7));
        ZOVA_Draw(canvas.dc(), 0, 0, 12, 10, picture, 0, 0);
        ZOVA_DrawStretch(canvas.dc(), 0, 0, 12, 10, picture, 0, 0, 3, 3);
        ZOVA_DrawFrame(canvas.dc(), 0, 0, 12, 10, picture, 0, 0, 0);
        ZOVA_DrawTransparent(canvas.dc(), 0, 0, 12, 10, picture, 0, 0, ZOVA_TOP_LEFT_COLOUR);
        const int bmp = ZOVA_SavePicture(picture, dir_.wideFile("out.bmp").c_str());
        const int jpeg = ZOVA_SaveJpegFile(picture, dir_.wideFile("out.jpg").c_str(), 80);
        EXPECT_EQ(ZOVA_FreePicture(picture), 1);
        return {bmp, jpeg};
    }

    TempDir dir_;
};

TEST_F(HandedOverBitmaps, NullAndNonObjectHandlesAreHarmlessAndSaveNothing) {
    for (HBITMAP handle :
         {static_cast<HBITMAP>(nullptr), reinterpret_cast<HBITMAP>(static_cast<uintptr_t>(0x12345678))}) {
        const HZOVA picture = HZOVAFromHBITMAP(handle);
        ASSERT_GT(picture, 0);
        const auto [bmp, jpeg] = UseAndFree(picture);
        EXPECT_EQ(bmp, 0) << "a BMP file of no bitmap";
        EXPECT_EQ(jpeg, 0) << "a JPEG file of no bitmap";
        EXPECT_TRUE(ReadFileBytes(dir_.file("out.bmp")).empty());
        EXPECT_TRUE(ReadFileBytes(dir_.file("out.jpg")).empty());
    }
}

// Every depth saves as a BMP file; JPEG takes 16, 24 and 32 bits only and
// writes nothing for the palette depths.
TEST_F(HandedOverBitmaps, MonochromeBitmapsAndDibSectionsOfEveryDepthAreUsableAndFreed) {
    std::vector<std::pair<int, HBITMAP>> bitmaps;
    const uint8_t stripes[4] = {0xA0, 0, 0x50, 0};  // 3 x 2 pixels, rows of 2 bytes
    bitmaps.push_back({1, CreateBitmap(3, 2, 1, 1, stripes)});
    for (int depth : {1, 4, 8, 16, 24, 32}) {
        struct {
            BITMAPINFOHEADER header;
            RGBQUAD colours[256];
        } info{};
        info.header.biSize = sizeof(BITMAPINFOHEADER);
        info.header.biWidth = 5;
        info.header.biHeight = 3;
        info.header.biPlanes = 1;
        info.header.biBitCount = static_cast<WORD>(depth);
        info.header.biCompression = BI_RGB;
        for (int i = 0; i < 256; ++i) info.colours[i] = RGBQUAD{static_cast<BYTE>(i), static_cast<BYTE>(255 - i), 7, 0};
        void* bits = nullptr;
        HBITMAP section =
            CreateDIBSection(nullptr, reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS, &bits, nullptr, 0);
        bitmaps.push_back({depth, section});
    }
    for (const auto& [depth, bitmap] : bitmaps) {
        const std::string name = std::to_string(depth) + "-bit " + (bitmap == bitmaps[0].second ? "bitmap" : "section");
        ASSERT_NE(bitmap, nullptr) << name;
        const HZOVA picture = HZOVAFromHBITMAP(bitmap);
        ASSERT_GT(picture, 0) << name;
        const auto [bmp, jpeg] = UseAndFree(picture);
        EXPECT_EQ(bmp, 1) << name;
        EXPECT_EQ(jpeg, depth >= 16 ? 1 : 0) << name;
        EXPECT_EQ(ReadFileBytes(dir_.file("out.jpg")).empty(), depth < 16) << name;
        std::filesystem::remove(dir_.file("out.jpg"));
        EXPECT_EQ(GetObjectType(bitmap), 0u) << name << ": freeing the picture deletes the bitmap it was given";
    }
}

}  // namespace
}  // namespace zova::test
