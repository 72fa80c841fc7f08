// JPEG files under names of any script: the load and the save take the
// caller's UTF-16 name as it is, as the BMP and GIF paths do.
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "jpeg_test_support.h"
#include "zova.h"

namespace zova::test {
namespace {

struct NameCase {
    const char* what;
    const char* utf8;
};

// None but the control has a form in a Western ANSI code page whose bytes a
// one-byte-a-unit reading gives back; the euro sign has a byte in
// Windows-1252 (0x80) that reads back as U+0080, and the emoji needs a
// surrogate pair.
const NameCase kNames[] = {
    {"Cyrillic", "\xD0\xA1\xD0\xBD\xD0\xB8\xD0\xBC\xD0\xBE\xD0\xBA.jpg"},  // Снимок
    {"CJK", "\xE5\x86\x99\xE7\x9C\x9F.jpg"},                              // 写真
    {"emoji", "\xF0\x9F\x8C\x84.jpg"},                                    // U+1F304
    {"euro sign", "\xE2\x82\xAC.jpg"},                                    // U+20AC
    {"ASCII", "photo.jpg"},
};

class JpegFileNames : public GdiLeakCheck {};

// Pixel (x, y) of the picture saved under the name of case `index`.
COLORREF CaseColour(size_t index, int x, int y) {
    return RGB(static_cast<int>(30 + 40 * index), 20 + 9 * x, 200 - 11 * y);
}

// Every name in one folder, each picture of its own size: a load that opened
// another name's file would show in the size and the colours.
TEST_F(JpegFileNames, SavedAndLoadedBackUnderEveryName) {
    TempDir dir;
    std::vector<Image> held;
    for (size_t i = 0; i < std::size(kNames); ++i) {
        const NameCase& name = kNames[i];
        const int width = 8 + 3 * static_cast<int>(i), height = 6 + 2 * static_cast<int>(i);
        HBITMAP bitmap = MakeBitmap(width, height, [i](int x, int y) { return CaseColour(i, x, y); });
        ASSERT_NE(bitmap, nullptr) << name.what;
        // What the bitmap holds in the screen's format: the picture the file must give back.
        held.push_back(ReadBitmapPixels(bitmap));
        const HZOVA picture = HZOVAFromHBITMAP(bitmap);
        ASSERT_GT(picture, 0) << name.what;
        EXPECT_EQ(ZOVA_SaveJpegFile(picture, dir.wideFile(name.utf8).c_str(), 95), 1) << name.what;
        ZOVA_FreePicture(picture);
        EXPECT_TRUE(std::filesystem::is_regular_file(dir.file(name.utf8))) << name.what << ": not under its own name";
    }
    EXPECT_EQ(FilesIn(dir.path()), std::size(kNames)) << "a save left another file, or wrote under another name";

    for (size_t i = 0; i < std::size(kNames); ++i) {
        const NameCase& name = kNames[i];
        const HZOVA picture = ZOVA_LoadPictureFile(dir.wideFile(name.utf8).c_str());
        ASSERT_GT(picture, 0) << name.what;
        const Image have = ReadBitmapPixels(ZOVA_GetBitmap(picture, 0));
        ZOVA_FreePicture(picture);
        ASSERT_EQ(have.width, 8 + 3 * static_cast<int>(i)) << name.what;
        ASSERT_EQ(have.height, 6 + 2 * static_cast<int>(i)) << name.what;
        // The codec's error, and the screen format's once more on the way back.
        const ImageDifference difference = CompareImages(have, held[i]);
        EXPECT_LE(difference.mean, 4.0 + ScreenChannelTolerance() / 2.0) << name.what;
        EXPECT_LE(difference.largest, 24 + ScreenChannelTolerance())
            << name.what << " at " << difference.worstX << "," << difference.worstY;
    }
}

// Files the library did not write load under every name too, as the codec's
// own decoding of the same bytes.
TEST_F(JpegFileNames, FilesOfOtherWritersLoadUnderEveryName) {
    TempDir dir;
    const std::filesystem::path fixture = JpegFixture("colour_37x23.jpg");
    const Image want = DecodeWithLibjpeg(fixture);
    for (const NameCase& name : kNames) {
        ASSERT_TRUE(WriteFileBytes(dir.file(name.utf8), ReadFileBytes(fixture))) << name.what;
        const HZOVA picture = ZOVA_LoadPictureFile(dir.wideFile(name.utf8).c_str());
        ASSERT_GT(picture, 0) << name.what;
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS)) << name.what;
        const Image have = ReadBitmapPixels(ZOVA_GetBitmap(picture, 0));
        ZOVA_FreePicture(picture);
        EXPECT_LE(CompareImages(have, want).largest, ScreenChannelTolerance()) << name.what;
    }
}

// A name that is not there is reported as missing, whatever its script, and
// a save into a folder of such a name that does not exist creates nothing.
TEST_F(JpegFileNames, MissingFilesAndFoldersUnderEveryName) {
    TempDir dir;
    const HZOVA picture = HZOVAFromHBITMAP(MakeBitmap(4, 4, [](int x, int y) { return RGB(x * 60, y * 60, 90); }));
    ASSERT_GT(picture, 0);
    for (const NameCase& name : kNames) {
        SetLastError(ERROR_SUCCESS);
        EXPECT_EQ(ZOVA_LoadPictureFile(dir.wideFile(name.utf8).c_str()), 0) << name.what;
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND)) << name.what;
        const std::string inMissingFolder = std::string(name.utf8) + "-folder/" + name.utf8;
        SetLastError(ERROR_SUCCESS);
        EXPECT_EQ(ZOVA_SaveJpegFile(picture, dir.wideFile(inMissingFolder).c_str(), 90), 0) << name.what;
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND)) << name.what;
    }
    ZOVA_FreePicture(picture);
    EXPECT_EQ(FilesIn(dir.path()), 0u);
}

}  // namespace
}  // namespace zova::test
