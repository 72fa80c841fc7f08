// Pictures made of a host's bitmap: ownership, size and the answers a still
// picture gives.
#include "picture_helpers.h"

namespace {

using zova::test::ScopedPicture;

class BitmapPicture : public zova::test::GdiLeakCheck {};

TEST_F(BitmapPicture, TakesOwnershipOfTheBitmap) {
    HBITMAP bitmap = CreateBitmap(4, 3, 1, 1, nullptr);
    ASSERT_NE(bitmap, nullptr);
    // A plain handle instead of a ScopedPicture, because the test frees the picture itself.
    const HZOVA picture = HZOVAFromHBITMAP(bitmap);
    ASSERT_GT(picture, 0);
    EXPECT_EQ(ZOVA_GetBitmap(picture, 0), bitmap) << "the picture holds the host's own bitmap";
    BITMAP description{};
    // Shows the bitmap is alive before the free, so that the 0 afterwards can only come from
    // freeing the picture.
    EXPECT_EQ(GetObjectW(bitmap, sizeof(description), &description), static_cast<int>(sizeof(description)));
    EXPECT_EQ(ZOVA_FreePicture(picture), 1);
    // Freeing the picture deleted the bitmap: the platform no longer knows it.
    EXPECT_EQ(GetObjectW(bitmap, sizeof(description), &description), 0);
}

TEST_F(BitmapPicture, NullBitmapIsRegisteredWithSizeZero) {
    ScopedPicture picture(HZOVAFromHBITMAP(nullptr));
    ASSERT_GT(picture.get(), 0) << "a null bitmap is a picture like any other";
    // Starts at 7 x 7 so that the zeros checked below prove the size was written.
    SIZE size{7, 7};
    EXPECT_EQ(ZOVA_GetPictureSize(picture.get(), &size), 0);
    EXPECT_EQ(size.cx, 0);
    EXPECT_EQ(size.cy, 0);
    EXPECT_EQ(ZOVA_GetBitmap(picture.get(), 0), nullptr);
}

// One bitmap size and the packed value expected for it: 640 x 480 is 0x0280 in the low half and
// 0x01E0 in the high half.
struct SizeCase {
    int width;
    int height;
    int packed;  // width's low 16 bits, then height's
};

// The sizes around 65536 show each half being cut to 16 bits: 70000 is 0x11170 and keeps 0x1170, a
// height of 65536 keeps 0, and 65535 still fits.
const SizeCase kSizeCases[] = {
    {1, 1, 0x00010001},
    {640, 480, 0x01E00280},
    {70000, 3, 0x00031170},  // the width wraps in the packed value, not in the record
    {3, 65536, 0x00000003},
    {65535, 2, 0x0002FFFF},
};

// GoogleTest finds this by its name and prints the case as, say, 640 x 480 instead of raw bytes.
void PrintTo(const SizeCase& c, std::ostream* os) { *os << c.width << " x " << c.height; }

class PictureSize : public zova::test::GdiLeakCheck, public ::testing::WithParamInterface<SizeCase> {};

TEST_P(PictureSize, IsWrittenWholeAndReturnedPacked) {
    const SizeCase& c = GetParam();
    // One bit per pixel keeps even 70000 x 3 small.
    HBITMAP bitmap = CreateBitmap(c.width, c.height, 1, 1, nullptr);
    ASSERT_NE(bitmap, nullptr);
    ScopedPicture picture(HZOVAFromHBITMAP(bitmap));
    SIZE size{};
    EXPECT_EQ(ZOVA_GetPictureSize(picture.get(), &size), c.packed);
    EXPECT_EQ(size.cx, c.width);
    EXPECT_EQ(size.cy, c.height);
}

INSTANTIATE_TEST_SUITE_P(Sizes, PictureSize, ::testing::ValuesIn(kSizeCases));

TEST_F(BitmapPicture, NullSizeRecordGivesZeroInsteadOfACrash) {
    ScopedPicture picture(HZOVAFromHBITMAP(CreateBitmap(5, 4, 1, 1, nullptr)));
    // With nowhere to write the size the packed value is withheld as well: 5 x 4 would otherwise
    // give 0x00040005.
    EXPECT_EQ(ZOVA_GetPictureSize(picture.get(), nullptr), 0);
}

TEST_F(BitmapPicture, StillPictureHasNoFrames) {
    HBITMAP bitmap = CreateBitmap(2, 2, 1, 1, nullptr);
    ScopedPicture picture(HZOVAFromHBITMAP(bitmap));
    EXPECT_EQ(ZOVA_GetFrameCount(picture.get()), 0);
    // The index is ignored for a still picture, even when negative: the delay is -1 and the bitmap
    // is the same one each time.
    for (int frame : {0, 1, 7, -1}) {
        EXPECT_EQ(ZOVA_GetFrameDelayTime(picture.get(), frame), -1) << "frame " << frame;
        EXPECT_EQ(ZOVA_GetBitmap(picture.get(), frame), bitmap) << "frame " << frame;
    }
}

TEST_F(BitmapPicture, RefreshDoesNothing) {
    HBITMAP bitmap = CreateBitmap(2, 2, 1, 1, nullptr);
    ScopedPicture picture(HZOVAFromHBITMAP(bitmap));
    EXPECT_EQ(ZOVA_RefreshPicture(picture.get()), 0);
    // Handle 0 never names a picture, and gets the same answer as a live one.
    EXPECT_EQ(ZOVA_RefreshPicture(0), 0);
    EXPECT_EQ(ZOVA_GetBitmap(picture.get(), 0), bitmap);
}

}  // namespace
