// When the table cannot take another record the loader's result is -1, and
// the record it built is released with its bitmap rather than lost.
#include <utility>
#include <vector>

#include "bmp_fixture.h"
#include "registry/picture_registration.h"
#include "registry/picture_table_storage.h"
#include "test_resources.h"
#include "test_support.h"

namespace {

// Fills every slot the global table may hold under a bound equal to its
// present length, so the next registration must fail; undoes all of it after.
class FullTable : public zova::test::GdiLeakCheck {
protected:
    void SetUp() override {
        GdiLeakCheck::SetUp();
        zova::PictureTable& table = zova::ThePictureTable();
        savedBound_ = table.maxSlots();
        // Two pictures first, so the table has live slots whatever ran before.
        for (int i = 0; i < 2; ++i) fillers_.push_back(HZOVAFromHBITMAP(CreateBitmap(1, 1, 1, 1, nullptr)));
        table.setMaxSlots(table.slotCount());
        for (;;) {
            const HZOVA handle = HZOVAFromHBITMAP(CreateBitmap(1, 1, 1, 1, nullptr));
            if (handle < 0) break;
            ASSERT_GT(handle, 0);
            fillers_.push_back(handle);
        }
    }
    void TearDown() override {
        zova::ThePictureTable().setMaxSlots(savedBound_);
        for (HZOVA handle : fillers_) EXPECT_EQ(ZOVA_FreePicture(handle), 1);
        GdiLeakCheck::TearDown();
    }

    static bool IsBitmap(HBITMAP bitmap) {
        BITMAP description{};
        return GetObjectW(bitmap, sizeof(description), &description) == sizeof(description);
    }

private:
    size_t savedBound_ = 0;
    std::vector<HZOVA> fillers_;
};

TEST_F(FullTable, BitmapHandedInIsDeletedWhenRegistrationFails) {
    HBITMAP bitmap = CreateBitmap(3, 3, 1, 1, nullptr);
    ASSERT_TRUE(IsBitmap(bitmap));
    EXPECT_EQ(HZOVAFromHBITMAP(bitmap), -1);
    EXPECT_FALSE(IsBitmap(bitmap)) << "the bitmap passed to the library with the call";
}

TEST_F(FullTable, BitmapFileLoaderReleasesWhatItLoaded) {
    zova::test::BmpFixture f;
    f.width = 2;
    f.height = 2;
    f.pixels = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF};
    zova::test::TempDir folder;
    zova::test::WriteFileBytes(folder.file("p.bmp"), zova::test::MakeBmpFile(f));
    EXPECT_EQ(ZOVA_LoadPictureFile(folder.wideFile("p.bmp").c_str()), -1);
    // The GDI count of the fixture shows the loaded bitmap was deleted.
}

TEST_F(FullTable, ResourceLoaderReleasesWhatItLoaded) {
    HINSTANCE module = zova::test::InstallTestBitmapResources();
    ASSERT_NE(module, nullptr);
    EXPECT_EQ(ZOVA_LoadPictureResource(module, MAKEINTRESOURCEW(zova::test::kResourceId)), -1);
    EXPECT_EQ(ZOVA_LoadPictureResource(module, zova::test::kResourceName), -1);
}

TEST_F(FullTable, AnimationHandedOverIsReleasedWholeWhenRegistrationFails) {
    zova::DecodedPicture decoded;
    decoded.bitmap.reset(CreateBitmap(2, 2, 1, 1, nullptr));
    std::vector<HBITMAP> handedOver{decoded.bitmap.get()};
    for (int i = 0; i < 3; ++i) {
        zova::DecodedFrame& frame = decoded.frames.emplace_back();
        frame.bitmap.reset(CreateBitmap(2, 2, 1, 1, nullptr));
        frame.delay = 10 * i;
        handedOver.push_back(frame.bitmap.get());
    }
    EXPECT_EQ(zova::RegisterDecodedPicture(std::move(decoded), {.fileName = ZOVA_W("anim.gif")}), -1);
    for (size_t i = 0; i < handedOver.size(); ++i) EXPECT_FALSE(IsBitmap(handedOver[i])) << "bitmap " << i;
}

TEST_F(FullTable, FreeingOnePictureMakesRoomForOne) {
    HBITMAP bitmap = CreateBitmap(2, 2, 1, 1, nullptr);
    const HZOVA taken = HZOVAFromHBITMAP(CreateBitmap(1, 1, 1, 1, nullptr));
    EXPECT_EQ(taken, -1);
    // Room appears only where a picture is freed; slot 1 holds one of the
    // fixture's pictures, and the one registered now takes its place there.
    const HZOVA victim = 1;
    HBITMAP victimBitmap = ZOVA_GetBitmap(victim, 0);
    ASSERT_NE(victimBitmap, nullptr);
    ASSERT_EQ(ZOVA_FreePicture(victim), 1);
    const HZOVA handle = HZOVAFromHBITMAP(bitmap);
    EXPECT_EQ(handle, victim);
    EXPECT_EQ(ZOVA_GetBitmap(handle, 0), bitmap);
    EXPECT_EQ(HZOVAFromHBITMAP(CreateBitmap(1, 1, 1, 1, nullptr)), -1) << "and the table is full again";
}

}  // namespace
