// The process's GDI object quota: 10,000 objects by default, as on Windows,
// or what ZOVA_GDI_QUOTA says (the layer's stand-in for the registry value
// GDIProcessHandleQuota), read once per process. The default group runs
// without the variable; each other group runs only in the environment CTest
// gives it (tests/CMakeLists.txt) and is skipped in any other.
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "bmp_fixture.h"
#include "test_support.h"
#include "zova_gdi_guards.h"

namespace zova::test {
namespace {

constexpr int kWindowsDefaultQuota = 10000;

bool QuotaSettingIs(const char* wanted) {
    const char* value = std::getenv("ZOVA_GDI_QUOTA");
    return wanted ? value && std::strcmp(value, wanted) == 0 : value == nullptr;
}

#define REQUIRE_QUOTA_SETTING(value)                                                       \
    if (!QuotaSettingIs(value)) GTEST_SKIP() << "runs with ZOVA_GDI_QUOTA=" << ((value) ? (value) : "(unset)")

// Under Wine the count never moves (wine::kCountsNoGdiObjects): a quota that
// counts objects cannot be seen there. Windows itself is held to it.
class GdiQuota : public GdiLeakCheck {
protected:
    void SetUp() override {
        if (RunningUnderWine()) GTEST_SKIP() << wine::kCountsNoGdiObjects;
        GdiLeakCheck::SetUp();
    }
};

// One way for a host to make a GDI object, and its release.
struct Creator {
    std::string name;
    std::function<HGDIOBJ()> create;
    std::function<void(HGDIOBJ)> release;
    // Objects it holds at once while it works: LoadImageW makes its bitmap
    // through a screen context of its own.
    int holds = 1;
};

void Delete(HGDIOBJ object) { DeleteObject(object); }

// The sources the creators need, made before the process is filled.
struct CreatorSources {
    ScreenDC screen;
    BitmapObject picture{CreateBitmap(2, 2, 1, 1, nullptr)};
    TempDir folder;
    std::filesystem::path bmpFile = folder.file("two.bmp");
    BITMAPINFO info{};

    CreatorSources() {
        BmpFixture fixture;
        fixture.width = 2;
        fixture.height = 1;
        fixture.pixels = {0xFF0000, 0x0000FF};
        WriteFileBytes(bmpFile, MakeBmpFile(fixture));
        info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        info.bmiHeader.biWidth = 2;
        info.bmiHeader.biHeight = 1;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 24;
        info.bmiHeader.biCompression = BI_RGB;
    }
};

std::vector<Creator> Creators(CreatorSources& s) {
    static const uint8_t kRow[8] = {0, 0, 255, 255, 0, 0, 0, 0};
    const WideString bmpName = WidePath(s.bmpFile);
    return {
        {"CreateCompatibleBitmap", [&] { return HGDIOBJ(CreateCompatibleBitmap(s.screen.get(), 4, 4)); }, Delete},
        {"CreateBitmap", [] { return HGDIOBJ(CreateBitmap(4, 4, 1, 1, nullptr)); }, Delete},
        {"CreateDIBitmap",
         [&] { return HGDIOBJ(CreateDIBitmap(s.screen.get(), &s.info.bmiHeader, CBM_INIT, kRow, &s.info, DIB_RGB_COLORS)); },
         Delete},
        {"CreateDIBSection",
         [&] {
             void* bits = nullptr;
             return HGDIOBJ(CreateDIBSection(s.screen.get(), &s.info, DIB_RGB_COLORS, &bits, nullptr, 0));
         },
         Delete},
        {"CopyImage", [&] { return HGDIOBJ(CopyImage(s.picture.get(), IMAGE_BITMAP, 0, 0, 0)); }, Delete},
        {"LoadImageW",
         [bmpName] { return HGDIOBJ(LoadImageW(nullptr, bmpName.c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE)); },
         Delete, 2},
        {"CreateSolidBrush", [] { return HGDIOBJ(CreateSolidBrush(RGB(1, 2, 3))); }, Delete},
        {"CreateCompatibleDC", [&] { return HGDIOBJ(CreateCompatibleDC(s.screen.get())); },
         [](HGDIOBJ dc) { DeleteDC(static_cast<HDC>(dc)); }},
        {"GetDC", [] { return HGDIOBJ(GetDC(nullptr)); },
         [](HGDIOBJ dc) { ReleaseDC(nullptr, static_cast<HDC>(dc)); }},
    };
}

// 1 x 1 bitmaps that bring the process to a given count, deleted at the end.
class Filler {
public:
    Filler() = default;
    ~Filler() {
        for (HBITMAP bitmap : held_) DeleteObject(bitmap);
    }
    Filler(const Filler&) = delete;
    Filler& operator=(const Filler&) = delete;
    // Makes bitmaps until the process holds `count` objects or one fails.
    void FillTo(int count) {
        while (GdiObjectCount() < count) {
            HBITMAP bitmap = CreateBitmap(1, 1, 1, 1, nullptr);
            if (!bitmap) return;
            held_.push_back(bitmap);
        }
    }
    void Delete(int count) {
        for (; count > 0 && !held_.empty(); --count) {
            DeleteObject(held_.back());
            held_.pop_back();
        }
    }

private:
    std::vector<HBITMAP> held_;
};

// With `quota` objects held every creator gives null and the count stays;
// once as many objects are deleted as it holds while it works, each succeeds
// again, and the count rises to the quota and no further.
void ExpectQuota(int quota) {
    CreatorSources sources;
    ASSERT_TRUE(sources.screen && sources.picture);
    const std::vector<Creator> creators = Creators(sources);
    Filler filler;
    filler.FillTo(quota);
    ASSERT_EQ(GdiObjectCount(), quota) << "the process could not be filled to its quota";
    for (const Creator& creator : creators) {
        HGDIOBJ made = creator.create();
        EXPECT_EQ(made, nullptr) << creator.name << " made object " << quota + 1;
        if (made) creator.release(made);
        EXPECT_EQ(GdiObjectCount(), quota) << "after " << creator.name;
    }
    for (const Creator& creator : creators) {
        filler.Delete(creator.holds);
        HGDIOBJ made = creator.create();
        EXPECT_NE(made, nullptr) << creator.name << " with " << creator.holds << " objects free";
        EXPECT_EQ(GdiObjectCount(), quota - creator.holds + 1) << "after " << creator.name;
        if (made) creator.release(made);
        filler.FillTo(quota);
    }
}

TEST_F(GdiQuota, WindowsDefaultRefusesObject10001OfEveryKindAndAllowsItAfterADeletion) {
    REQUIRE_QUOTA_SETTING(nullptr);
    ExpectQuota(kWindowsDefaultQuota);
}

TEST_F(GdiQuota, LoweredQuotaRefusesCreationAtItAndAllowsItAfterADeletion) {
    REQUIRE_QUOTA_SETTING("256");
    ExpectQuota(256);
}

// Windows takes quotas of 256 to 65,536; anything else leaves the default.
TEST_F(GdiQuota, SettingOutsideWindowsRangeOrNotANumberLeavesTheDefault) {
    if (!QuotaSettingIs("255") && !QuotaSettingIs("65537") && !QuotaSettingIs("9000x"))
        GTEST_SKIP() << "runs with ZOVA_GDI_QUOTA=255, 65537 or 9000x";
    ExpectQuota(kWindowsDefaultQuota);
}

// Stock objects belong to no process: a context's own, and what a full
// process selects and deletes, still work at the quota.
TEST_F(GdiQuota, FullProcessStillSelectsAndDeletesWhatItHolds) {
    REQUIRE_QUOTA_SETTING(nullptr);
    ScreenDC screen;
    MemoryDC dc(screen.get());
    BitmapObject bitmap(CreateCompatibleBitmap(screen.get(), 3, 3));
    ASSERT_TRUE(screen && dc && bitmap);
    Filler filler;
    filler.FillTo(kWindowsDefaultQuota);
    ASSERT_EQ(GdiObjectCount(), kWindowsDefaultQuota);
    {
        Selection selection(dc.get(), bitmap.get());
        ASSERT_TRUE(selection);
        EXPECT_NE(SetPixel(dc.get(), 1, 1, RGB(9, 8, 7)), static_cast<COLORREF>(CLR_INVALID));
        EXPECT_EQ(GetPixel(dc.get(), 1, 1), RGB(9, 8, 7));
    }
    EXPECT_EQ(GdiObjectCount(), kWindowsDefaultQuota);
}

}  // namespace
}  // namespace zova::test
