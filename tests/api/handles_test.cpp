// Handles as a host sees them: allocation order, reuse of the lowest free
// handle, freeing, and the quiet failure of every function on a handle that
// names no picture. Every test frees what it made, so each starts with all
// handles free.
#include <string>
#include <vector>

#include "picture_helpers.h"

namespace {

using zova::test::Canvas;
using zova::test::ScopedPicture;

// A picture made of a tiny bitmap of its own.
HZOVA NewPicture() { return HZOVAFromHBITMAP(CreateBitmap(2, 2, 1, 1, nullptr)); }

class Handles : public zova::test::GdiLeakCheck {};

TEST_F(Handles, FirstPictureGetsOneAndTheNextTwo) {
    ScopedPicture first(NewPicture());
    ScopedPicture second(NewPicture());
    EXPECT_EQ(first.get(), 1);
    EXPECT_EQ(second.get(), 2);
}

TEST_F(Handles, LowestFreedHandleIsReusedFirst) {
    struct Step {
        const char* action;  // "load" or "free"
        int handle;          // the handle a load must give, or the one to free
    };
    const Step steps[] = {
        {"load", 1}, {"load", 2}, {"load", 3},
        {"free", 2}, {"load", 2},                           // a single hole is filled
        {"free", 1}, {"free", 2}, {"load", 1}, {"load", 2}, {"load", 4},  // holes first, lowest first
        {"free", 3}, {"free", 1}, {"load", 1}, {"load", 3}, {"load", 5},
    };
    std::vector<HZOVA> live;
    for (const Step& step : steps) {
        if (std::string(step.action) == "load") {
            const HZOVA handle = NewPicture();
            EXPECT_EQ(handle, step.handle) << "load after " << live.size() << " live pictures";
            live.push_back(handle);
        } else {
            EXPECT_EQ(ZOVA_FreePicture(step.handle), 1) << "free " << step.handle;
            std::erase(live, step.handle);
        }
    }
    for (HZOVA handle : live) EXPECT_EQ(ZOVA_FreePicture(handle), 1);
}

TEST_F(Handles, FreeingTwiceReleasesOnce) {
    const HZOVA handle = NewPicture();
    ASSERT_GT(handle, 0);
    EXPECT_EQ(ZOVA_FreePicture(handle), 1);
    EXPECT_EQ(ZOVA_FreePicture(handle), 0);
}

TEST_F(Handles, FreeingWhatNamesNoPictureReturnsZero) {
    ScopedPicture live(NewPicture());
    for (HZOVA handle : {0, -1, -2, live.get() + 1, 1000, 0x7FFFFFFF, static_cast<HZOVA>(0x80000000u)})
        EXPECT_EQ(ZOVA_FreePicture(handle), 0) << "handle " << handle;
    // The live picture is untouched by all of that.
    EXPECT_NE(ZOVA_GetBitmap(live.get(), 0), nullptr);
}

// Every query and drawing function on handles that name no picture: 0, a
// freed handle, a negative one, one beyond the table.
class DeadHandles : public zova::test::GdiLeakCheck, public ::testing::WithParamInterface<int> {
public:
    static constexpr int kFreed = 0x7777;

protected:
    // The handle of the case; "freed" is made during the test.
    HZOVA Handle() {
        if (GetParam() != kFreed) return GetParam();
        const HZOVA handle = NewPicture();
        ZOVA_FreePicture(handle);
        return handle;
    }
};

TEST_P(DeadHandles, QueriesGiveTheirFailureValues) {
    const HZOVA handle = Handle();
    EXPECT_EQ(ZOVA_GetBitmap(handle, 0), nullptr);
    EXPECT_EQ(ZOVA_GetFrameCount(handle), 0);
    // 0, not -1: -1 is a live picture's answer for a frame it lacks.
    EXPECT_EQ(ZOVA_GetFrameDelayTime(handle, 0), 0);
    EXPECT_EQ(ZOVA_GetFrameDelayTime(handle, -1), 0);
    SIZE size{123, 456};
    EXPECT_EQ(ZOVA_GetPictureSize(handle, &size), 0);
    EXPECT_EQ(size.cx, 123) << "the size record must be left as it was";
    EXPECT_EQ(size.cy, 456);
    EXPECT_EQ(ZOVA_FreePicture(handle), 0);
}

TEST_P(DeadHandles, DrawingDrawsNothing) {
    const HZOVA handle = Handle();
    const COLORREF fill = RGB(10, 200, 30);
    Canvas canvas(6, 6, fill);
    EXPECT_EQ(ZOVA_Draw(canvas.dc(), 0, 0, 6, 6, handle, 0, 0), 0);
    EXPECT_EQ(ZOVA_DrawStretch(canvas.dc(), 0, 0, 6, 6, handle, 0, 0, 2, 2), 0);
    EXPECT_EQ(ZOVA_DrawFrame(canvas.dc(), 0, 0, 6, 6, handle, 0, 0, 0), 0);
    EXPECT_EQ(ZOVA_DrawTransparent(canvas.dc(), 0, 0, 6, 6, handle, 0, 0, ZOVA_TOP_LEFT_COLOUR), 0);
    zova::test::ExpectCanvas(canvas, [&](int, int) { return fill; }, "after drawing a dead handle");
}

TEST_P(DeadHandles, SavingWritesNoFile) {
    const HZOVA handle = Handle();
    zova::test::TempDir folder;
    EXPECT_EQ(ZOVA_SavePicture(handle, folder.wideFile("none.bmp").c_str()), 0);
    EXPECT_TRUE(std::filesystem::is_empty(folder.path()));
}

INSTANTIATE_TEST_SUITE_P(Handles, DeadHandles, ::testing::Values(0, -1, 1, 50, DeadHandles::kFreed));

}  // namespace
