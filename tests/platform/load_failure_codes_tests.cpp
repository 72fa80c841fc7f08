// The last errors the platform's loaders and bitmap creation leave when they
// fail, as the system's own leave them (as far as Wine shows them: the same
// codes for the same cases): the file's faults as CreateFileW names them,
// ERROR_FILE_INVALID for a file of no bytes, ERROR_SUCCESS where a file holds
// no bitmap (the system's loader names no reason of its own), FindResource's
// code for a resource the module lacks; and, for a creation the GDI quota
// refuses, ERROR_NO_SYSTEM_RESOURCES.
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "bmp_fixture.h"
#include "platform_test_support.h"
#include "zova_bitmap_bytes.h"

namespace zova::test {
namespace {

constexpr DWORD kUntouched = 0xDEADBEEF;

struct LoadCase {
    const char* what;
    std::function<void(const TempDir&)> make;  // makes "it.bmp", or not
    DWORD lastError;
};

class LoadFailureCodes : public GdiLeakCheck {
protected:
    TempDir folder_;
};

TEST_F(LoadFailureCodes, LoadImageWNamesTheFilesFaults) {
    const auto bytes = [](std::vector<uint8_t> content) {
        return [content](const TempDir& folder) { WriteFileBytes(folder.file("it.bmp"), content); };
    };
    const LoadCase cases[] = {
        {"no such file", [](const TempDir&) {}, ERROR_FILE_NOT_FOUND},
        {"a folder", [](const TempDir& folder) { std::filesystem::create_directory(folder.file("it.bmp")); },
         ERROR_ACCESS_DENIED},
        {"no bytes", bytes({}), ERROR_FILE_INVALID},
        {"text", bytes({'h', 'e', 'l', 'l', 'o'}), ERROR_SUCCESS},
        {"a cut-off header", bytes({'B', 'M', 0, 0}), ERROR_SUCCESS},
    };
    for (const LoadCase& c : cases) {
        const TempDir folder;
        c.make(folder);
        SetLastError(kUntouched);
        const BitmapObject bitmap(
            static_cast<HBITMAP>(LoadImageW(nullptr, folder.wideFile("it.bmp").c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE)));
        EXPECT_FALSE(bitmap) << c.what;
        EXPECT_EQ(GetLastError(), c.lastError) << c.what;
    }
    SetLastError(kUntouched);
    EXPECT_EQ(LoadImageW(nullptr, folder_.wideFile("absent/it.bmp").c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE),
              nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
}

TEST_F(LoadFailureCodes, LoadBitmapWSaysTheModuleLacksTheName) {
    for (const LPCWSTR name : {static_cast<LPCWSTR>(u"NO-SUCH-BITMAP"), static_cast<LPCWSTR>(MAKEINTRESOURCEW(4242))}) {
        SetLastError(kUntouched);
        EXPECT_EQ(LoadBitmapW(GetModuleHandleW(nullptr), name), nullptr);
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_RESOURCE_NAME_NOT_FOUND));
    }
}

// Bytes that are no bitmap: this function, the layer's own, says so.
TEST_F(LoadFailureCodes, BitmapFileBytesThatHoldNoBitmapAreInvalidData) {
    const std::vector<uint8_t> text{'B', 'M', 'x', 'y'};
    SetLastError(kUntouched);
    EXPECT_EQ(ZovaLoadBitmapFileBytes(text.data(), static_cast<DWORD>(text.size())), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_DATA));
}

// Every way of making an object says the quota refused it, and a file that
// would load says so too rather than blaming the file.
TEST_F(LoadFailureCodes, CreationsAtTheGdiQuotaSaySo) {
    BmpFixture fixture;
    fixture.width = 1;
    fixture.height = 1;
    fixture.pixels = {0xFF0000};
    const WideString good = WriteTestFile(folder_, "good.bmp", MakeBmpFile(fixture));
    ScreenDC screen;
    ASSERT_TRUE(screen);
    std::vector<BitmapObject> filler;
    while (filler.size() < 70000) {
        BitmapObject bitmap(CreateBitmap(1, 1, 1, 1, nullptr));
        if (!bitmap) break;
        filler.push_back(std::move(bitmap));
    }
    ASSERT_LT(filler.size(), 70000u);
    const std::function<bool()> creations[] = {
        [] { return BitmapObject(CreateBitmap(1, 1, 1, 1, nullptr)).get() == nullptr; },
        [&] { return BitmapObject(CreateCompatibleBitmap(screen.get(), 1, 1)).get() == nullptr; },
        [&] { return MemoryDC(screen.get()).get() == nullptr; },
        [] { return BrushObject(CreateSolidBrush(RGB(1, 2, 3))).get() == nullptr; },
        [&] {
            return BitmapObject(static_cast<HBITMAP>(LoadImageW(nullptr, good.c_str(), IMAGE_BITMAP, 0, 0,
                                                                LR_LOADFROMFILE)))
                       .get() == nullptr;
        },
    };
    for (size_t i = 0; i < std::size(creations); ++i) {
        SetLastError(kUntouched);
        EXPECT_TRUE(creations[i]()) << "creation " << i;
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NO_SYSTEM_RESOURCES)) << "creation " << i;
    }
}

}  // namespace
}  // namespace zova::test
