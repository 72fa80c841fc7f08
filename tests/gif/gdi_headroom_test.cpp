// GdiHeadroom: what the process may still make before it comes within
// kGdiReserve of Windows' default GDI object quota; and GIF loads, which
// keep that reserve for the host however many frames a file has.
#include <filesystem>
#include <vector>

#include "picture/gdi_headroom.h"
#include "zova.h"
#include "test_support.h"
#include "wine_differences.h"
#include "zova_gdi_guards.h"

namespace zova::test {
namespace {

class GdiHeadroomTest : public GdiLeakCheck {};

// 1 x 1 bitmaps, deleted at the end.
class HeldBitmaps {
public:
    ~HeldBitmaps() {
        for (HBITMAP bitmap : held_) DeleteObject(bitmap);
    }
    // Makes bitmaps until the process holds `count` objects; false when one fails.
    bool FillTo(int count) {
        while (GdiObjectCount() < count) {
            HBITMAP bitmap = CreateBitmap(1, 1, 1, 1, nullptr);
            if (!bitmap) return false;
            held_.push_back(bitmap);
        }
        return GdiObjectCount() == count;
    }
    // Deletes the bitmap made last.
    void DropOne() {
        if (held_.empty()) return;
        DeleteObject(held_.back());
        held_.pop_back();
    }

private:
    std::vector<HBITMAP> held_;
};

TEST_F(GdiHeadroomTest, QuotaAndReserveAreWindowsDefaultAndTheLibrarysMargin) {
    EXPECT_EQ(kGdiProcessQuota, 10000u);
    EXPECT_EQ(kGdiReserve, 2000u);
}

TEST_F(GdiHeadroomTest, IsTheQuotaLessTheReserveLessWhatTheProcessHolds) {
    EXPECT_EQ(GdiHeadroom(), kGdiProcessQuota - kGdiReserve - static_cast<DWORD>(GdiObjectCount()));
    if (RunningUnderWine()) GTEST_SKIP() << wine::kCountsNoGdiObjects;
    const DWORD before = GdiHeadroom();
    BitmapObject bitmap(CreateBitmap(1, 1, 1, 1, nullptr));
    ASSERT_TRUE(bitmap);
    EXPECT_EQ(GdiHeadroom(), before - 1) << "one object made";
    bitmap.reset();
    EXPECT_EQ(GdiHeadroom(), before) << "and deleted again";
}

TEST_F(GdiHeadroomTest, IsOneJustOutsideTheReserveAndZeroWithinIt) {
    if (RunningUnderWine()) GTEST_SKIP() << wine::kCountsNoGdiObjects;
    const int usable = static_cast<int>(kGdiProcessQuota - kGdiReserve);
    HeldBitmaps held;
    ASSERT_TRUE(held.FillTo(usable - 1));
    EXPECT_EQ(GdiHeadroom(), 1u);
    ASSERT_TRUE(held.FillTo(usable));
    EXPECT_EQ(GdiHeadroom(), 0u);
    ASSERT_TRUE(held.FillTo(usable + 1));
    EXPECT_EQ(GdiHeadroom(), 0u) << "never below 0 inside the reserve";
}

// 12,000 one-pixel images on a 1 x 1 screen: one GDI object a frame.
std::filesystem::path QuotaFile() {
    return TestDataDir().parent_path() / "regressions" / "gif_one_pixel_frames_use_up_the_gdi_quota.gif";
}

TEST_F(GdiHeadroomTest, AHostCanStillMakeTwoThousandObjectsWhileATwelveThousandFramePictureIsLoaded) {
    const HZOVA picture = ZOVA_LoadPictureFile(WidePath(QuotaFile()).c_str());
    ASSERT_GT(picture, 0);
    // Frames cost no object each: every one of them is there.
    EXPECT_EQ(ZOVA_GetFrameCount(picture), 12000);
    EXPECT_NE(ZOVA_GetBitmap(picture, ZOVA_GetFrameCount(picture) - 1), nullptr);
    if (!RunningUnderWine()) {
        EXPECT_LE(GdiObjectCount(), static_cast<int>(kGdiProcessQuota - kGdiReserve));
        HeldBitmaps host;
        EXPECT_TRUE(host.FillTo(GdiObjectCount() + static_cast<int>(kGdiReserve)))
            << "the host makes its 2,000 objects";
    }
    EXPECT_EQ(ZOVA_FreePicture(picture), 1);
}

TEST_F(GdiHeadroomTest, AGifThatCannotKeepOneFrameWithinTheReserveIsRefusedAndTakesNothing) {
    if (RunningUnderWine()) GTEST_SKIP() << wine::kCountsNoGdiObjects;
    HeldBitmaps held;
    ASSERT_TRUE(held.FillTo(static_cast<int>(kGdiProcessQuota - kGdiReserve - kGifLoadObjectsBesideFrames)));
    ASSERT_EQ(GifFramesWithinHeadroom(), 0u);
    const int before = GdiObjectCount();
    EXPECT_EQ(ZOVA_LoadPictureFile(WidePath(QuotaFile()).c_str()), 0);
    EXPECT_EQ(GdiObjectCount(), before);
    // One object more room: the whole animation, which holds one bitmap.
    held.DropOne();
    ASSERT_EQ(GifFramesWithinHeadroom(), 1u);
    const int beforeLoad = GdiObjectCount();
    const HZOVA picture = ZOVA_LoadPictureFile(WidePath(QuotaFile()).c_str());
    ASSERT_GT(picture, 0);
    EXPECT_EQ(ZOVA_GetFrameCount(picture), 12000);
    EXPECT_EQ(GdiObjectCount(), beforeLoad + 1);
    EXPECT_EQ(ZOVA_FreePicture(picture), 1);
}

}  // namespace
}  // namespace zova::test
