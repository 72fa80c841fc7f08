// GdiHeadroom: what the process may still make before it comes within
// kGdiReserve of Windows' default GDI object quota.
#include <vector>

#include "gif/gdi_headroom.h"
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

}  // namespace
}  // namespace zova::test
