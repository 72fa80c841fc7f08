// Why a JPEG load or save failed: the thread's last error after the call,
// and what a failed save leaves of the target.
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "dib_sections.h"
#include "file_size_limit.h"
#include "jpeg/dib_rows.h"
#include "jpeg/jpeg_loader.h"
#include "picture/file_bytes.h"
#include "jpeg/memory_encoding.h"
#include "jpeg_test_support.h"
#include "wine_differences.h"
#include "zova.h"
#include "zova_gdi_guards.h"

namespace zova::test {
namespace {

namespace fs = std::filesystem;

using JpegFailureReasons = GdiLeakCheck;

struct LoadCase {
    const char* what;
    std::vector<uint8_t> bytes;  // what the file holds
    DWORD want;
};

// The same bytes fail for the same reason from a file and from memory.
std::vector<LoadCase> ContentCases() {
    const std::vector<uint8_t> whole = ReadFileBytes(JpegFixture("colour_37x23.jpg"));
    return {
        {"text", {'n', 'o', 't', ' ', 'a', ' ', 'J', 'P', 'E', 'G'}, ERROR_INVALID_DATA},
        {"start marker only", {0xFF, 0xD8, 0xFF}, ERROR_INVALID_DATA},
        {"cut inside the header", std::vector<uint8_t>(whole.begin(), whole.begin() + 40), ERROR_INVALID_DATA},
        {"a width of 0", FixtureClaiming("colour_37x23.jpg", 0, 23), ERROR_INVALID_DATA},
        // 24-bit rows of 2.7 GB, beyond what any bitmap holds.
        {"30000 x 30000", FixtureClaiming("colour_37x23.jpg", 30000, 30000), ERROR_NOT_ENOUGH_MEMORY},
        {"65500 x 65500", FixtureClaiming("colour_37x23.jpg", 65500, 65500), ERROR_NOT_ENOUGH_MEMORY},
    };
}

TEST_F(JpegFailureReasons, LoadsOfFilesThatAreNoPictureWeReadSayWhy) {
    TempDir dir;
    std::vector<LoadCase> cases = ContentCases();
    cases.push_back({"empty", {}, ERROR_INVALID_DATA});
    cases.push_back({"a bitmap file", {'B', 'M', 0x3A, 0, 0, 0, 0, 0, 0, 0, 0x36, 0, 0, 0}, ERROR_INVALID_DATA});
    for (size_t i = 0; i < cases.size(); ++i) {
        const LoadCase& c = cases[i];
        const std::string name = "case" + std::to_string(i) + ".jpg";
        ASSERT_TRUE(WriteFileBytes(dir.file(name), c.bytes)) << c.what;
        SetLastError(ERROR_SUCCESS);
        EXPECT_EQ(ZOVA_LoadPictureFile(dir.wideFile(name).c_str()), 0) << c.what;
        EXPECT_EQ(GetLastError(), c.want) << c.what;
    }
}

TEST_F(JpegFailureReasons, LoadsFromMemorySayWhyAsFromFiles) {
    for (const LoadCase& c : ContentCases()) {
        SetLastError(ERROR_SUCCESS);
        EXPECT_EQ(ZOVA_LoadPictureMemory(c.bytes.data(), static_cast<DWORD>(c.bytes.size()), 0), 0) << c.what;
        EXPECT_EQ(GetLastError(), c.want) << c.what;
    }
}

TEST_F(JpegFailureReasons, LoadsOfNamesThatGiveNoFileSayWhy) {
    TempDir dir;
    fs::create_directory(dir.file("folder.jpg"));
    struct Case {
        const char* name;
        DWORD want;
    } const cases[] = {
        {"missing.jpg", ERROR_FILE_NOT_FOUND},
        {"missing_folder/photo.jpg", ERROR_PATH_NOT_FOUND},
        {"folder.jpg", ERROR_ACCESS_DENIED},
    };
    for (const Case& c : cases) {
        SetLastError(ERROR_SUCCESS);
        EXPECT_EQ(ZOVA_LoadPictureFile(dir.wideFile(c.name).c_str()), 0) << c.name;
        EXPECT_EQ(GetLastError(), c.want) << c.name;
    }
}

// A file above the bound is refused by its size, before its bytes are read:
// a sparse file of the bound and a byte more costs no disk and no memory.
TEST_F(JpegFailureReasons, FileAboveTheSizeBoundIsRefusedUnread) {
    TempDir dir;
    const fs::path path = dir.file("vast.jpg");
    ASSERT_TRUE(WriteFileBytes(path, ReadFileBytes(JpegFixture("colour_37x23.jpg"))));
    std::error_code error;
    fs::resize_file(path, kMaxJpegFileBytes + 1, error);
    if (error) GTEST_SKIP() << "no file of " << kMaxJpegFileBytes + 1 << " bytes here: " << error.message();
    SetLastError(ERROR_SUCCESS);
    EXPECT_EQ(ZOVA_LoadPictureFile(WidePath(path).c_str()), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_ENOUGH_MEMORY));
    // The same bound, lowered, on a file of the bound's size and one byte more.
    const fs::path small = dir.file("small.jpg");
    ASSERT_TRUE(WriteFileBytes(small, ReadFileBytes(JpegFixture("colour_37x23.jpg"))));
    const uint64_t size = fs::file_size(small);
    EXPECT_EQ(ReadWholeFile(WidePath(small).c_str(), size).failure, static_cast<DWORD>(ERROR_SUCCESS));
    EXPECT_EQ(ReadWholeFile(WidePath(small).c_str(), size - 1).failure,
              static_cast<DWORD>(ERROR_NOT_ENOUGH_MEMORY));
}

// Bitmaps made until the system makes no more: the GDI quota reached.
class GdiQuotaFilled {
public:
    GdiQuotaFilled() {
        constexpr int kMostObjects = 70000;  // above the largest quota Windows allows
        for (int i = 0; i < kMostObjects; ++i) {
            HBITMAP bitmap = CreateBitmap(1, 1, 1, 1, nullptr);
            if (!bitmap) {
                reached_ = true;
                return;
            }
            bitmaps_.emplace_back(bitmap);
        }
    }
    bool reached() const { return reached_; }

private:
    std::vector<BitmapObject> bitmaps_;
    bool reached_ = false;
};

TEST_F(JpegFailureReasons, LoadsAtTheGdiQuotaSaySo) {
    if (RunningUnderWine()) GTEST_SKIP() << wine::kCountsNoGdiObjects;
    const std::vector<uint8_t> bytes = ReadFileBytes(JpegFixture("colour_37x23.jpg"));
    const WideString path = WidePath(JpegFixture("colour_37x23.jpg"));
    {
        const GdiQuotaFilled quota;
        if (!quota.reached()) GTEST_SKIP() << "the system made every bitmap asked for";
        SetLastError(ERROR_SUCCESS);
        EXPECT_EQ(ZOVA_LoadPictureFile(path.c_str()), 0);
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NO_SYSTEM_RESOURCES));
        SetLastError(ERROR_SUCCESS);
        EXPECT_EQ(ZOVA_LoadPictureMemory(bytes.data(), static_cast<DWORD>(bytes.size()), 0), 0);
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NO_SYSTEM_RESOURCES));
    }
    // With the objects given back the same load works.
    const HZOVA picture = ZOVA_LoadPictureFile(path.c_str());
    EXPECT_GT(picture, 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS));
    ZOVA_FreePicture(picture);
}

HBITMAP PaletteSection(int bitCount) {
    Section s{8, 4, bitCount, BI_RGB, {}, {}};
    for (int i = 0; i < (1 << bitCount); ++i) s.palette.push_back(RGBQUAD{static_cast<BYTE>(i), 0, 0, 0});
    return MakeSection(s, [](uint8_t*, size_t) {});
}

const std::vector<uint8_t> kOldContents = {'o', 'l', 'd', ' ', 'f', 'i', 'l', 'e'};

// Depths and sizes the JPEG save does not take: refused, no file written, an
// earlier file under the name left as it was.
TEST_F(JpegFailureReasons, SavesOfBitmapsAJpegCannotHoldAreNotSupported) {
    TempDir dir;
    struct Case {
        const char* what;
        std::function<HBITMAP()> make;
    } const cases[] = {
        {"1 bit", [] { return PaletteSection(1); }},
        {"4 bits", [] { return PaletteSection(4); }},
        {"8 bits", [] { return PaletteSection(8); }},
        {"monochrome device bitmap", [] { return CreateBitmap(8, 4, 1, 1, nullptr); }},
        {"70000 pixels wide", [] { return MakeSection({70000, 1, 24, BI_RGB, {}, {}}, [](uint8_t*, size_t) {}); }},
    };
    for (const Case& c : cases) {
        HBITMAP bitmap = c.make();
        ASSERT_NE(bitmap, nullptr) << c.what;
        const HZOVA picture = HZOVAFromHBITMAP(bitmap);
        ASSERT_GT(picture, 0) << c.what;
        SetLastError(ERROR_SUCCESS);
        EXPECT_EQ(ZOVA_SaveJpegFile(picture, dir.wideFile("new.jpg").c_str(), 90), 0) << c.what;
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_SUPPORTED)) << c.what;
        ASSERT_TRUE(WriteFileBytes(dir.file("earlier.jpg"), kOldContents));
        EXPECT_EQ(ZOVA_SaveJpegFile(picture, dir.wideFile("earlier.jpg").c_str(), 90), 0) << c.what;
        EXPECT_EQ(ReadFileBytes(dir.file("earlier.jpg")), kOldContents) << c.what;
        ZOVA_FreePicture(picture);
        EXPECT_FALSE(fs::exists(dir.file("new.jpg"))) << c.what;
    }
    EXPECT_EQ(FilesIn(dir.path()), 1u) << "only the earlier file";
}

class JpegSaveTargets : public GdiLeakCheck {
protected:
    void SetUp() override {
        GdiLeakCheck::SetUp();
        // Colour noise: its file is several kilobytes.
        std::mt19937 random(3);
        picture_ = HZOVAFromHBITMAP(MakeBitmap(64, 64, [&](int, int) { return static_cast<COLORREF>(random() & 0xFFFFFF); }));
        ASSERT_GT(picture_, 0);
    }
    void TearDown() override {
        ZOVA_FreePicture(picture_);
        GdiLeakCheck::TearDown();
    }
    // Saves under `name`; the result and the last error after it.
    std::pair<int, DWORD> Save(const std::string& name) {
        SetLastError(ERROR_SUCCESS);
        const int saved = ZOVA_SaveJpegFile(picture_, dir_.wideFile(name).c_str(), 90);
        return {saved, GetLastError()};
    }

    TempDir dir_;
    HZOVA picture_ = 0;
};

TEST_F(JpegSaveTargets, FolderWhereTheFileShouldGoIsNotAllowed) {
    fs::create_directory(dir_.file("folder.jpg"));
    EXPECT_EQ(Save("folder.jpg"), std::make_pair(0, static_cast<DWORD>(ERROR_ACCESS_DENIED)));
    EXPECT_TRUE(fs::is_directory(dir_.file("folder.jpg")));
    EXPECT_EQ(FilesIn(dir_.path()), 1u) << "the temporary file stayed";
}

TEST_F(JpegSaveTargets, ReadOnlyTargetIsNotAllowedAndKeepsItsBytes) {
    const fs::path target = dir_.file("kept.jpg");
    ASSERT_TRUE(WriteFileBytes(target, kOldContents));
    fs::permissions(target, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    EXPECT_EQ(Save("kept.jpg"), std::make_pair(0, static_cast<DWORD>(ERROR_ACCESS_DENIED)));
    EXPECT_EQ(ReadFileBytes(target), kOldContents);
    EXPECT_EQ(FilesIn(dir_.path()), 1u) << "the temporary file stayed";
    // Made writable again, the same save replaces it.
    fs::permissions(target, fs::perms::owner_write, fs::perm_options::add);
    EXPECT_EQ(Save("kept.jpg").first, 1);
    EXPECT_NE(ReadFileBytes(target), kOldContents);
}

TEST_F(JpegSaveTargets, FullDiskIsSaidAndTheEarlierFileKept) {
    const fs::path target = dir_.file("earlier.jpg");
    ASSERT_TRUE(WriteFileBytes(target, kOldContents));
    std::pair<int, DWORD> result;
    {
        // The picture's file is over 1 KiB: its write is the one that fails.
        FileSizeLimit disk(1024);
        if (!disk.active()) GTEST_SKIP() << disk.reason();
        result = Save("earlier.jpg");
    }
    EXPECT_EQ(result, std::make_pair(0, static_cast<DWORD>(ERROR_DISK_FULL)));
    EXPECT_EQ(ReadFileBytes(target), kOldContents);
    EXPECT_EQ(FilesIn(dir_.path()), 1u) << "the temporary file stayed";
}

TEST_F(JpegSaveTargets, EmptyNameIsABadArgument) {
    SetLastError(ERROR_SUCCESS);
    EXPECT_EQ(ZOVA_SaveJpegFile(picture_, ZOVA_W(""), 90), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

// A picture whose file outgrows the first guess at its size (grey noise at
// quality 100) is encoded again into the size the codec reported: the file
// is whole, and is the picture.
TEST_F(JpegFailureReasons, FileLargerThanTheFirstGuessIsSavedWhole) {
    constexpr int kSide = 256;
    std::mt19937 random(7);
    std::vector<uint8_t> greys(kSide * kSide);
    for (uint8_t& grey : greys) grey = static_cast<uint8_t>(random());
    const HZOVA picture = HZOVAFromHBITMAP(MakeBitmap(kSide, kSide, [&](int x, int y) {
        const uint8_t grey = greys[static_cast<size_t>(y) * kSide + x];
        return RGB(grey, grey, grey);
    }));
    ASSERT_GT(picture, 0);
    TempDir dir;
    const fs::path path = dir.file("noise.jpg");
    EXPECT_EQ(ZOVA_SaveJpegFile(picture, WidePath(path).c_str(), 100), 1);
    ZOVA_FreePicture(picture);
    ASSERT_TRUE(fs::exists(path));
    EXPECT_GT(fs::file_size(path), FirstEncodingCapacity(PixelBufferBytes(kSide, 3, kSide)))
        << "the picture no longer outgrows the first guess; the second encoding goes untested";
    const Image have = DecodeWithLibjpeg(path);
    ASSERT_EQ(have.width, kSide);
    ASSERT_EQ(have.height, kSide);
    Image want{kSide, kSide, 3, {}};
    for (const uint8_t grey : greys) want.bytes.insert(want.bytes.end(), {grey, grey, grey});
    const ImageDifference difference = CompareImages(have, want);
    EXPECT_LE(difference.mean, 2.0 + ScreenChannelTolerance());
}

}  // namespace
}  // namespace zova::test
