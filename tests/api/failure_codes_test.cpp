// Why a call failed: every export that fails leaves one code of the library's
// failure table (README, "Why a call failed") as the thread's last error, the
// loaders ERROR_SUCCESS when they succeed. Each case starts from a last error
// no call would leave, so a failure that says nothing shows as that value.
#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "bmp_fixture.h"
#include "file_size_limit.h"
#include "gif_writer.h"
#include "picture_helpers.h"
#include "wine_differences.h"
#include "zova_gdi_guards.h"

namespace zova::test {
namespace {

namespace fs = std::filesystem;

// No call of the library or the system leaves this.
constexpr DWORD kUntouched = 0xDEADBEEF;

// Copies the characters as they are, with no terminating zero added: "GIF89a" becomes exactly six
// bytes.
std::vector<uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

// Serves both as a file on disk and as bytes in memory. In the bad-flag cases it is the valid
// input that leaves the flag as the sole reason to refuse.
std::vector<uint8_t> SmallBmp() {
    BmpFixture fixture;
    fixture.width = 2;
    fixture.height = 2;
    // One entry for each of the 2 x 2 pixels, so a change of width or height needs a new list.
    fixture.pixels = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF};
    return MakeBmpFile(fixture);
}

std::vector<uint8_t> SmallGif() {
    GifImage image;
    image.width = 2;
    image.height = 1;
    // Indexes into the colour table, one per pixel of the 2 x 1 image, not colours.
    image.pixels = {0, 1};
    return GifWriter().Header(2, 1, kEightColours).Image(image).Trailer().bytes();
}

// A screen the animated decoder does not take, so the single-image reader
// is reached, and a first image over its budget (2^26 pixels): a small file
// that declares a picture no bitmap of the library may be made of.
std::vector<uint8_t> OverBudgetGif() {
    GifImage image;
    // 9000 x 9000 is 81,000,000 pixels, over the 67,108,864 of 2^26, while both sides still fit
    // the 16-bit size fields of a GIF. A smaller pair such as 8000 x 8000, 64,000,000 pixels,
    // would pass the budget and the case would no longer test it.
    image.width = 9000;
    image.height = 9000;
    image.rawData = {0};  // no data sub-blocks: the declaration alone
    // The 800 x 600 screen is just 480,000 pixels, so it is the image's own declared size that
    // breaks the budget.
    return GifWriter().Header(800, 600, kEightColours).Image(image).Trailer().bytes();
}

// Two frames, for a frame index the animation lacks.
std::vector<uint8_t> TwoFrameGif() {
    GifImage image;
    image.width = 2;
    image.height = 1;
    image.pixels = {0, 1};
    GifWriter gif;
    // In a GIF a graphic control block applies to the image that follows it, so it has to come
    // before its Image call. Both frames show the same picture; the tests need their count, not
    // their content.
    gif.Header(2, 1, kEightColours).GraphicControl(0, false, 10).Image(image).GraphicControl(0, false, 10).Image(image);
    return gif.Trailer().bytes();
}

// Names in a folder, sorted: what a failed save must leave as it found it.
std::vector<std::string> Names(const fs::path& folder) {
    std::vector<std::string> names;
    // Lists one level and keeps the bare names, so a subfolder shows up as a name but a file put
    // inside it does not.
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    // directory_iterator promises no order, so without the sort two listings of an unchanged
    // folder could compare as different.
    std::sort(names.begin(), names.end());
    return names;
}

// Gives every test its own folder of good, damaged and misnamed pictures. GoogleTest builds a new
// fixture object per test, so files one test adds, such as taken.bmp or out.bmp, are not seen by
// the next. The names absent.bmp, absent.gif and absent/ must stay unused here, since cases rely
// on their not existing.
class FailureCodes : public GdiLeakCheck {
protected:
    void SetUp() override {
        // This override replaces the base SetUp, which would not run without the explicit call.
        GdiLeakCheck::SetUp();
        WriteFileBytes(folder_.file("good.bmp"), SmallBmp());
        WriteFileBytes(folder_.file("good.gif"), SmallGif());
        WriteFileBytes(folder_.file("two-frames.gif"), TwoFrameGif());
        WriteFileBytes(folder_.file("text.bmp"), Bytes("hello"));
        WriteFileBytes(folder_.file("text.gif"), Bytes("hello"));
        WriteFileBytes(folder_.file("short.bmp"), {'B', 'M', 0, 0});
        // The six signature bytes and nothing more: the type can be recognised, but the screen
        // size that must follow is missing.
        WriteFileBytes(folder_.file("short.gif"), Bytes("GIF89a"));
        WriteFileBytes(folder_.file("empty.bmp"), {});
        WriteFileBytes(folder_.file("empty.gif"), {});
        WriteFileBytes(folder_.file("over-budget.gif"), OverBudgetGif());
        WriteFileBytes(folder_.file("picture.webp"), Bytes("RIFF\0\0\0\0WEBP"));
        WriteFileBytes(folder_.file("short.png"), Bytes("\x89PNG\r\n\x1a\n"));
        // Folders with picture extensions get past any check of the name, so the failure comes
        // from trying to open them as files.
        fs::create_directory(folder_.file("folder.bmp"));
        fs::create_directory(folder_.file("folder.gif"));
    }

    // Returns a string by value. Calling c_str() on it inside a call's argument list is fine,
    // because the temporary lives until that call has returned; keeping the pointer for later
    // would leave it dangling.
    WideString Name(const std::string& name) const { return folder_.wideFile(name); }

    TempDir folder_;
};

// One way to make a load fail. The load is stored as a function so that it runs inside the loop,
// after the last error has been reset, and not while the table is being built.
struct LoadCase {
    const char* cause;
    std::function<HZOVA()> load;
    DWORD code;
};

HZOVA LoadFile(const WideString& name) { return ZOVA_LoadPictureFile(name.c_str()); }

// Passes 0 for the flags, so a failure here comes from the bytes; cases about flags call the
// export directly.
HZOVA LoadBytes(const std::vector<uint8_t>& bytes) {
    return ZOVA_LoadPictureMemory(bytes.data(), static_cast<DWORD>(bytes.size()), 0);
}

TEST_F(FailureCodes, LoadsSayWhyTheyFailed) {
    // The lambdas below capture by reference, so this and missingName must outlive the table.
    const std::vector<uint8_t> bmp = SmallBmp();
    const WideString missingName = Widen("NO-SUCH-BITMAP");
    const LoadCase cases[] = {
        {"no such .bmp file", [&] { return LoadFile(Name("absent.bmp")); }, ERROR_FILE_NOT_FOUND},
        {"no such .gif file", [&] { return LoadFile(Name("absent.gif")); }, ERROR_FILE_NOT_FOUND},
        {"no such folder, .bmp", [&] { return LoadFile(Name("absent/x.bmp")); }, ERROR_PATH_NOT_FOUND},
        {"no such folder, .gif", [&] { return LoadFile(Name("absent/x.gif")); }, ERROR_PATH_NOT_FOUND},
        {"a folder named .bmp", [&] { return LoadFile(Name("folder.bmp")); }, ERROR_ACCESS_DENIED},
        {"a folder named .gif", [&] { return LoadFile(Name("folder.gif")); }, ERROR_ACCESS_DENIED},
        {"text named .bmp", [&] { return LoadFile(Name("text.bmp")); }, ERROR_INVALID_DATA},
        {"text named .gif", [&] { return LoadFile(Name("text.gif")); }, ERROR_INVALID_DATA},
        {"a cut-off .bmp", [&] { return LoadFile(Name("short.bmp")); }, ERROR_INVALID_DATA},
        {"a cut-off .gif", [&] { return LoadFile(Name("short.gif")); }, ERROR_INVALID_DATA},
        {"an empty .bmp", [&] { return LoadFile(Name("empty.bmp")); }, ERROR_INVALID_DATA},
        {"an empty .gif", [&] { return LoadFile(Name("empty.gif")); }, ERROR_INVALID_DATA},
        {"a GIF over the picture budget", [&] { return LoadFile(Name("over-budget.gif")); },
         ERROR_NOT_ENOUGH_MEMORY},
        {"a type the library does not read", [&] { return LoadFile(Name("picture.webp")); },
         ERROR_NOT_SUPPORTED},
        {"a .png of its signature alone", [&] { return LoadFile(Name("short.png")); }, ERROR_INVALID_DATA},
        {"a null name", [&] { return ZOVA_LoadPictureFile(nullptr); }, ERROR_INVALID_PARAMETER},
        {"a null name, Ex", [&] { return ZOVA_LoadPictureFileEx(nullptr, 0); }, ERROR_INVALID_PARAMETER},
        // Named decision RefuseUnknownFlags: an unknown bit, alone or with
        // known ones, refuses the load before the file is looked for.
        {"a flag the library does not know",
         [&] { return ZOVA_LoadPictureFileEx(Name("good.gif").c_str(), 0x80); }, ERROR_INVALID_PARAMETER},
        {"a known flag with one the library does not know",
         [&] { return ZOVA_LoadPictureFileEx(Name("good.gif").c_str(), ZOVA_LOAD_ALPHA | 0x80000000u); },
         ERROR_INVALID_PARAMETER},
        {"a flag the library does not know, no such file",
         [&] { return ZOVA_LoadPictureFileEx(Name("absent.gif").c_str(), 0x80); }, ERROR_INVALID_PARAMETER},
        {"memory: null bytes", [&] { return ZOVA_LoadPictureMemory(nullptr, 10, 0); }, ERROR_INVALID_PARAMETER},
        {"memory: no bytes", [&] { return ZOVA_LoadPictureMemory(bmp.data(), 0, 0); }, ERROR_INVALID_PARAMETER},
        {"memory: a flag the library does not know",
         [&] { return ZOVA_LoadPictureMemory(bmp.data(), static_cast<DWORD>(bmp.size()), 0x80); },
         ERROR_INVALID_PARAMETER},
        {"memory: a known flag with one the library does not know",
         [&] {
             // The bytes are a valid BMP and the first flag is a known one, which leaves 0x100 as
             // the reason for the refusal.
             return ZOVA_LoadPictureMemory(bmp.data(), static_cast<DWORD>(bmp.size()),
                                           ZOVA_LOAD_STANDARD_ANIMATION | 0x100);
         },
         ERROR_INVALID_PARAMETER},
        {"memory: no type the library reads", [&] { return LoadBytes(Bytes("hello")); }, ERROR_INVALID_DATA},
        {"memory: a cut-off BMP", [&] { return LoadBytes({'B', 'M', 0, 0}); }, ERROR_INVALID_DATA},
        {"memory: a cut-off GIF", [&] { return LoadBytes(Bytes("GIF89a")); }, ERROR_INVALID_DATA},
        {"memory: a GIF over the picture budget", [&] { return LoadBytes(OverBudgetGif()); },
         ERROR_NOT_ENOUGH_MEMORY},
        {"no such resource", [&] { return ZOVA_LoadPictureResource(GetModuleHandleW(nullptr), missingName.c_str()); },
         ERROR_FILE_NOT_FOUND},
        {"no such resource identifier",
         [&] { return ZOVA_LoadPictureResource(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(4242)); },
         ERROR_FILE_NOT_FOUND},
        {"a null resource name", [&] { return ZOVA_LoadPictureResource(GetModuleHandleW(nullptr), nullptr); },
         ERROR_INVALID_PARAMETER},
    };
    for (const LoadCase& c : cases) {
        // Reset before each case, or a load that sets no code could pass on the one left by the
        // case before it.
        SetLastError(kUntouched);
        const HZOVA handle = c.load();
        // Read straight after the call, since the checks and their message output may make system
        // calls that change the last error.
        const DWORD have = GetLastError();
        EXPECT_EQ(handle, 0) << c.cause;
        EXPECT_EQ(have, c.code) << c.cause << ": have " << have << ", want " << c.code;
        // Reached with a handle only if a load that should fail worked. Freeing it keeps that one
        // mistake from also showing up as a leak.
        if (handle > 0) ZOVA_FreePicture(handle);
    }
}

// A load that works says so, also right after one that failed on the same thread.
TEST_F(FailureCodes, LoadsThatWorkLeaveSuccess) {
    const std::vector<uint8_t> gif = SmallGif();
    const std::function<HZOVA()> loads[] = {
        [&] { return LoadFile(Name("good.bmp")); },
        [&] { return LoadFile(Name("good.gif")); },
        [&] { return ZOVA_LoadPictureFileEx(Name("good.gif").c_str(), ZOVA_LOAD_STANDARD_ANIMATION); },
        [&] { return LoadBytes(gif); },
    };
    // Each load follows a failed one, so the ERROR_SUCCESS checked at the end must have been set
    // by the load itself and cannot be a value that was there before.
    for (const auto& load : loads) {
        EXPECT_EQ(LoadFile(Name("absent.gif")), 0);
        // Stops the test if the failure left some other code, because the check after the good
        // load would then prove nothing.
        ASSERT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
        const ScopedPicture picture(load());
        EXPECT_GT(picture.get(), 0);
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS));
    }
}

// One way to make a save fail. The two live pictures arrive as arguments, and a case leaves
// unnamed the ones it does not use.
struct SaveCase {
    const char* cause;
    std::function<int(HZOVA still, HZOVA animation)> save;
    DWORD code;
};

// The saves: a handle or frame they cannot find, names they cannot take,
// targets they may not write. None leaves anything in the folder.
TEST_F(FailureCodes, SavesSayWhyTheyFailed) {
    const ScopedPicture still(LoadFile(Name("good.bmp")));
    const ScopedPicture animation(LoadFile(Name("two-frames.gif")));
    ASSERT_GT(still.get(), 0);
    // Fixes the frame numbers used below: with two frames, 0 and 1 exist and 2 is the first one
    // missing.
    ASSERT_EQ(ZOVA_GetFrameCount(animation.get()), 2);
    // Handles are reused, lowest free one first, so this number stays dead only while nothing else
    // is loaded. With all handles free at the start, still gets 1, animation 2 and this one 3; a
    // load added between here and the end of the loop would bring 3 back to life.
    HZOVA freed = LoadFile(Name("good.bmp"));
    ZOVA_FreePicture(freed);
    // Made before the listing below is taken, so the folder counts as part of the expected state.
    fs::create_directory(folder_.file("taken.bmp"));
    const SaveCase cases[] = {
        {"handle 0", [&](HZOVA, HZOVA) { return ZOVA_SavePicture(0, Name("out.bmp").c_str()); },
         ERROR_INVALID_HANDLE},
        {"a freed handle", [&](HZOVA, HZOVA) { return ZOVA_SavePicture(freed, Name("out.bmp").c_str()); },
         ERROR_INVALID_HANDLE},
        {"a handle beyond the table",
         [&](HZOVA, HZOVA) { return ZOVA_SaveBitmapFile(123456, 0, Name("out.bmp").c_str()); },
         ERROR_INVALID_HANDLE},
        {"a null name", [&](HZOVA s, HZOVA) { return ZOVA_SavePicture(s, nullptr); }, ERROR_INVALID_PARAMETER},
        {"a null name, any frame", [&](HZOVA s, HZOVA) { return ZOVA_SaveBitmapFile(s, 0, nullptr); },
         ERROR_INVALID_PARAMETER},
        {"a frame the animation lacks",
         [&](HZOVA, HZOVA a) { return ZOVA_SaveBitmapFile(a, 2, Name("out.bmp").c_str()); },
         ERROR_INVALID_PARAMETER},
        {"no such folder",
         [&](HZOVA s, HZOVA) { return ZOVA_SavePicture(s, Name("absent/out.bmp").c_str()); },
         ERROR_PATH_NOT_FOUND},
        {"no such folder, any frame",
         [&](HZOVA, HZOVA a) { return ZOVA_SaveBitmapFile(a, 1, Name("absent/out.bmp").c_str()); },
         ERROR_PATH_NOT_FOUND},
        {"a folder in the way",
         [&](HZOVA s, HZOVA) { return ZOVA_SavePicture(s, Name("taken.bmp").c_str()); },
         ERROR_ACCESS_DENIED},
        {"a folder in the way, any frame",
         [&](HZOVA s, HZOVA) { return ZOVA_SaveBitmapFile(s, 0, Name("taken.bmp").c_str()); },
         ERROR_ACCESS_DENIED},
    };
    // Taken after all the setup and compared after each save, so a leftover file, under whatever
    // name, is reported with the case that made it.
    const std::vector<std::string> before = Names(folder_.path());
    for (const SaveCase& c : cases) {
        SetLastError(kUntouched);
        const int saved = c.save(still.get(), animation.get());
        const DWORD have = GetLastError();
        EXPECT_EQ(saved, 0) << c.cause;
        EXPECT_EQ(have, c.code) << c.cause << ": have " << have << ", want " << c.code;
        EXPECT_EQ(Names(folder_.path()), before) << c.cause;
    }
    // The listings above show taken.bmp as a name only, so a file left inside it needs this
    // separate look.
    EXPECT_TRUE(Names(folder_.file("taken.bmp")).empty());
}

TEST_F(FailureCodes, ASaveOntoAFullDiskSaysSo) {
    // 200 x 150 is 30,000 pixels, 3,750 bytes even at one bit per pixel, so the saved file cannot
    // fit the limit of 1024 set below. The colour parts stay within a byte: x reaches 199, y 149,
    // and x ^ y at most 255.
    const ScopedPicture picture(PaintedPicture(200, 150, [](int x, int y) { return RGB(x, y, x ^ y); }));
    // The earlier content of the target is no valid BMP, so an overwritten or cut-off file cannot
    // be mistaken for it.
    const std::vector<uint8_t> old(100, 0x5A);
    WriteFileBytes(folder_.file("out.bmp"), old);
    const std::vector<std::string> before = Names(folder_.path());
    const std::function<int()> saves[] = {
        [&] { return ZOVA_SavePicture(picture.get(), Name("out.bmp").c_str()); },
        [&] { return ZOVA_SaveBitmapFile(picture.get(), 0, Name("out.bmp").c_str()); },
    };
    for (const auto& save : saves) {
        // Declared outside the inner block so that the results outlast the limit. The start value
        // -1 is neither the 0 of a failed save nor the 1 of a good one.
        int saved = -1;
        DWORD have = kUntouched;
        {
            // The limit ends with this block, so the checks, the reading back and the test's own
            // output run without it.
            FileSizeLimit disk(1024);
            // Ends the whole test, not just this round of the loop.
            if (!disk.active()) GTEST_SKIP() << disk.reason();
            SetLastError(kUntouched);
            saved = save();
            // Read before the block closes, because lifting the limit may itself change the last
            // error.
            have = GetLastError();
        }
        EXPECT_EQ(saved, 0);
        EXPECT_EQ(have, static_cast<DWORD>(ERROR_DISK_FULL));
        // Also what the second round depends on: it starts from the same old file, which is not
        // written again.
        EXPECT_EQ(ReadFileBytes(folder_.file("out.bmp")), old);
        EXPECT_EQ(Names(folder_.path()), before);
    }
}

// Every export that takes a handle says when it knows none.
TEST_F(FailureCodes, HandleTakingExportsSayTheHandleIsUnknown) {
    // Nothing is loaded after this is freed, so its number cannot be given to another picture
    // during the test.
    HZOVA freed = LoadFile(Name("good.bmp"));
    ASSERT_GT(freed, 0);
    ZOVA_FreePicture(freed);
    // 7 by 7 is not the size of any picture here, so a call that writes to the record despite
    // failing can be noticed at the end.
    SIZE size{7, 7};
    // Each entry is true when its export returns its own failure value: null for the bitmap, 0 for
    // the others.
    const std::function<bool(HZOVA)> calls[] = {
        [](HZOVA h) { return ZOVA_GetBitmap(h, 0) == nullptr; },
        [&](HZOVA h) { return ZOVA_GetPictureSize(h, &size) == 0; },
        [](HZOVA h) { return ZOVA_GetFrameDelayTime(h, 0) == 0; },
        [](HZOVA h) { return ZOVA_FreePicture(h) == 0; },
    };
    // Zero, a negative number, a handle that was valid once and one far past any in use. Spelling
    // out HZOVA gives the list a single element type.
    for (const HZOVA handle : {HZOVA{0}, HZOVA{-1}, freed, HZOVA{123456}}) {
        for (size_t i = 0; i < std::size(calls); ++i) {
            // Inside the inner loop, so all 16 pairs of handle and call start afresh and none can
            // pass on the code of the one before.
            SetLastError(kUntouched);
            EXPECT_TRUE(calls[i](handle)) << "call " << i << ", handle " << handle;
            EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE)) << "call " << i << ", handle " << handle;
        }
    }
    EXPECT_EQ(size.cx, 7);
}

// Once the process holds all the GDI objects it may, a load or save that
// needs one says so, and works again once objects are freed.
TEST_F(FailureCodes, AtTheGdiQuotaLoadsAndSavesSaySo) {
    if (RunningUnderWine()) GTEST_SKIP() << wine::kCountsNoGdiObjects;
    // Has to come before the filling loop: the save needs a live picture, and at the quota no new
    // one can be loaded.
    const ScopedPicture picture(LoadFile(Name("good.bmp")));
    ASSERT_GT(picture.get(), 0);
    // Owns the bitmaps, so they are released even if an ASSERT below leaves the test early.
    std::vector<zova::BitmapObject> filler;
    // A bound for the loop, so that a system with no quota ends in the ASSERT below and not in an
    // endless loop.
    constexpr size_t kMostObjects = 70000;
    while (filler.size() < kMostObjects) {
        zova::BitmapObject bitmap(CreateBitmap(1, 1, 1, 1, nullptr));
        // An empty result means that CreateBitmap failed, which is taken as the sign that the
        // quota is reached.
        if (!bitmap) break;
        filler.push_back(std::move(bitmap));
    }
    ASSERT_LT(filler.size(), kMostObjects) << "the process has no GDI quota";
    const std::vector<std::string> before = Names(folder_.path());
    const std::function<bool()> calls[] = {
        [&] { return LoadFile(Name("good.bmp")) == 0; },
        [&] { return LoadFile(Name("good.gif")) == 0; },
        [&] { return LoadBytes(SmallGif()) == 0; },
        [&] { return ZOVA_SavePicture(picture.get(), Name("out.bmp").c_str()) == 0; },
    };
    for (size_t i = 0; i < std::size(calls); ++i) {
        SetLastError(kUntouched);
        EXPECT_TRUE(calls[i]()) << "call " << i;
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NO_SYSTEM_RESOURCES)) << "call " << i;
    }
    EXPECT_EQ(Names(folder_.path()), before);
    // Must come before the load below, which needs GDI objects of its own.
    filler.clear();
    const ScopedPicture again(LoadFile(Name("good.gif")));
    EXPECT_GT(again.get(), 0);
    // The same picture and name as in the failed save, which shows that the failure harmed neither
    // the picture nor the target.
    EXPECT_EQ(ZOVA_SavePicture(picture.get(), Name("out.bmp").c_str()), 1);
}

}  // namespace
}  // namespace zova::test
