// What a record keeps of the names it was loaded under, and the helpers that
// build and release records.
#include <utility>
#include <vector>

#include "bmp_fixture.h"
#include "registry/picture_registration.h"
#include "registry/picture_table.h"
#include "test_resources.h"
#include "test_support.h"

namespace {

using zova::test::WideString;

// Picture records are checked field by field, either through FindPicture on a registered handle or
// directly on a record from NewPictureRecord. Pictures enter as a file, a resource, a host's
// bitmap or a DecodedPicture built by hand, and the fields are compared with what went in. Other
// tests stay outside the table: they fill a record with bitmaps and strings and let it be
// destroyed. The fixture counts GDI objects, so a test that registers a picture has to free its
// handle before it ends.
class Record : public zova::test::GdiLeakCheck {};

TEST_F(Record, BitmapFileKeepsACopyOfItsPath) {
    zova::test::BmpFixture f;
    f.width = 1;
    f.height = 1;
    f.pixels = {0x123456};
    zova::test::TempDir folder;
    zova::test::WriteFileBytes(folder.file("kept.bmp"), zova::test::MakeBmpFile(f));
    WideString path = folder.wideFile("kept.bmp");
    const HZOVA picture = ZOVA_LoadPictureFile(path.c_str());
    ASSERT_GT(picture, 0);
    const zova::PictureRef record = zova::FindPicture(picture);
    ASSERT_NE(record, nullptr);
    ASSERT_NE(record->fileName, nullptr);
    // The pointers must differ while the text is equal: the record cannot lean on the caller's
    // buffer, which may be gone long before the picture is.
    EXPECT_NE(record->fileName, path.c_str());
    EXPECT_EQ(WideString(record->fileName), path);
    EXPECT_EQ(record->resourceName, 0u);
    // A still picture has a frame count of 0 and no arrays at all, so code must look at the count
    // before it indexes frameBitmaps or frameDelays.
    EXPECT_EQ(record->frameCount, 0);
    EXPECT_EQ(record->frameBitmaps, nullptr);
    EXPECT_EQ(record->frameDelays, nullptr);
    EXPECT_EQ(ZOVA_FreePicture(picture), 1);
}

TEST_F(Record, ResourceByIdKeepsTheIdAndByNameACopyOfTheName) {
    HINSTANCE module = zova::test::InstallTestBitmapResources();
    ASSERT_NE(module, nullptr);
    const HZOVA byId = ZOVA_LoadPictureResource(module, MAKEINTRESOURCEW(zova::test::kResourceId));
    WideString name = zova::test::kResourceName;
    const HZOVA byName = ZOVA_LoadPictureResource(module, name.c_str());
    ASSERT_GT(byId, 0);
    ASSERT_GT(byName, 0);

    const zova::PictureRef idRecord = zova::FindPicture(byId);
    EXPECT_EQ(idRecord->resourceName, static_cast<ULONG_PTR>(zova::test::kResourceId));
    EXPECT_EQ(idRecord->fileName, nullptr);

    const zova::PictureRef nameRecord = zova::FindPicture(byName);
    // resourceName holds either an id or a pointer in one integer. IS_INTRESOURCE tells them
    // apart: a value that fits in 16 bits is an id, a larger one is the address of the name. The
    // cast below is valid only after this check.
    ASSERT_FALSE(IS_INTRESOURCE(nameRecord->resourceName));
    const WCHAR* kept = reinterpret_cast<const WCHAR*>(nameRecord->resourceName);
    EXPECT_NE(kept, name.c_str()) << "a copy, not the caller's string";
    EXPECT_EQ(WideString(kept), WideString(zova::test::kResourceName));
    EXPECT_EQ(nameRecord->fileName, nullptr);

    EXPECT_EQ(ZOVA_FreePicture(byId), 1);
    EXPECT_EQ(ZOVA_FreePicture(byName), 1);
}

TEST_F(Record, HostBitmapKeepsNoNames) {
    const HZOVA picture = HZOVAFromHBITMAP(CreateBitmap(6, 5, 1, 1, nullptr));
    const zova::PictureRef record = zova::FindPicture(picture);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->fileName, nullptr);
    EXPECT_EQ(record->resourceName, 0u);
    EXPECT_EQ(record->width, 6);
    EXPECT_EQ(record->height, 5);
    EXPECT_EQ(ZOVA_FreePicture(picture), 1);
    // The free empties the table's slot at once, so the handle finds nothing even though `record`
    // is still in scope here.
    EXPECT_FALSE(zova::FindPicture(picture));
}

TEST_F(Record, NewRecordIsZeroFilled) {
    const zova::OwnedPictureRecord record = zova::NewPictureRecord();
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->bitmap, nullptr);
    EXPECT_EQ(record->frameBitmaps, nullptr);
    EXPECT_EQ(record->frameCount, 0);
    EXPECT_EQ(record->frameDelays, nullptr);
    EXPECT_EQ(record->fileName, nullptr);
    EXPECT_EQ(record->resourceName, 0u);
    EXPECT_EQ(record->width, 0);
    EXPECT_EQ(record->height, 0);
    EXPECT_EQ(record->loopCount, ZOVA_NO_LOOP_COUNT) << "not 0, which would mean loop forever";
    EXPECT_EQ(record->transparentColour, ZOVA_NO_TRANSPARENT_COLOUR) << "not 0, which would be black";
}

TEST_F(Record, FrameArraysAreMadeOnceAndOnlyForAPositiveCount) {
    const zova::OwnedPictureRecord record = zova::NewPictureRecord();
    ASSERT_NE(record, nullptr);
    // The bad counts are tried while the record has no arrays yet, so it is the count alone that
    // gets them refused.
    EXPECT_FALSE(zova::AllocateFrameArrays(*record, 0));
    EXPECT_FALSE(zova::AllocateFrameArrays(*record, -3));
    EXPECT_EQ(record->frameCount, 0);
    ASSERT_TRUE(zova::AllocateFrameArrays(*record, 3));
    EXPECT_EQ(record->frameCount, 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(record->frameBitmaps[i], nullptr);
        EXPECT_EQ(record->frameDelays[i], 0);
    }
    EXPECT_FALSE(zova::AllocateFrameArrays(*record, 4)) << "arrays already there";
    // The refused call must leave the count at 3, the length of the arrays in place; a count of 4
    // would send later loops past their end.
    EXPECT_EQ(record->frameCount, 3);
}

TEST_F(Record, DestroyingAPartlyFilledAnimationReleasesWhatItHolds) {
    // A record given up half way through its frames is destroyed as it is.
    zova::OwnedPictureRecord record = zova::NewPictureRecord();
    ASSERT_NE(record, nullptr);
    ASSERT_TRUE(zova::AllocateFrameArrays(*record, 4));
    // Slots 0 and 1 are filled while 2 and 3 stay null, so the release has to cope with a count
    // larger than the number of bitmaps made.
    record->frameBitmaps[0] = CreateBitmap(2, 2, 1, 1, nullptr);
    record->frameBitmaps[1] = CreateBitmap(2, 2, 1, 1, nullptr);
    record->bitmap = CreateBitmap(2, 2, 1, 1, nullptr);
    record->fileName = zova::CopyWideString(ZOVA_W("anim.gif"));
    // release() takes the record out of its owner first; otherwise it would be destroyed a second
    // time at the end of the scope.
    zova::DestroyPictureRecord(record.release());
    zova::DestroyPictureRecord(nullptr);
}

TEST_F(Record, AnUnregisteredRecordReleasesWhatItHoldsWhenItGoesOutOfScope) {
    zova::OwnedPictureRecord record = zova::NewPictureRecord();
    ASSERT_NE(record, nullptr);
    ASSERT_TRUE(zova::AllocateFrameArrays(*record, 2));
    // Slot 0 is left null on purpose of the check: a release that stopped at the first empty slot
    // would miss this bitmap.
    record->frameBitmaps[1] = CreateBitmap(2, 2, 1, 1, nullptr);
    record->bitmap = CreateBitmap(2, 2, 1, 1, nullptr);
    // The copied name is stored as an integer, the same form a resource loaded by name has, so the
    // record owns the string behind it.
    record->resourceName = reinterpret_cast<ULONG_PTR>(zova::CopyWideString(ZOVA_W("NAMED")));
    // The fixture's GDI count shows both bitmaps gone with the record.
}

TEST_F(Record, StillPictureTakesTheGivenSize) {
    const SIZE size{11, 12};
    // The bitmap is 2 x 2 and the given size 11 x 12, so an answer taken from the bitmap would
    // show.
    const HZOVA picture = zova::RegisterDecodedPicture(
        zova::StillPicture(zova::BitmapObject(CreateBitmap(2, 2, 1, 1, nullptr)), size), {.fileName = ZOVA_W("x.gif")});
    SIZE have{};
    // The result packs the width into the low 16 bits and the height above them: 11 + 12 x 65536 =
    // 786443.
    EXPECT_EQ(ZOVA_GetPictureSize(picture, &have), 11 | 12 << 16);
    // The reference FindPicture returns lives to the end of this statement, so the name is still
    // there while WideString copies it.
    EXPECT_EQ(WideString(zova::FindPicture(picture)->fileName), WideString(ZOVA_W("x.gif")));
    EXPECT_EQ(ZOVA_FreePicture(picture), 1);
}

TEST_F(Record, StillPictureWithoutAGivenSizeTakesTheBitmapsOwn) {
    const zova::DecodedPicture still = zova::StillPicture(zova::BitmapObject(CreateBitmap(7, 3, 1, 1, nullptr)));
    EXPECT_EQ(still.width, 7);
    EXPECT_EQ(still.height, 3);
    EXPECT_TRUE(still.frames.empty());
    EXPECT_EQ(still.loopCount, ZOVA_NO_LOOP_COUNT);
    EXPECT_EQ(still.transparentColour, ZOVA_NO_TRANSPARENT_COLOUR);
    const zova::DecodedPicture none = zova::StillPicture(zova::BitmapObject());
    EXPECT_FALSE(none) << "no bitmap: no picture";
    EXPECT_EQ(none.width, 0);
    EXPECT_EQ(none.height, 0);
}

TEST_F(Record, RegisteredAnimationKeepsEveryAnswerItWasDecodedWith) {
    zova::DecodedPicture decoded;
    decoded.bitmap.reset(CreateBitmap(4, 2, 1, 1, nullptr));
    // The 0 in the middle must come back as 0, neither replaced by a default nor skipped so that
    // later delays move up.
    for (const int32_t delay : {30, 0, 70}) {
        // This reference holds only until the next emplace_back, which may move the vector's
        // elements.
        zova::DecodedFrame& frame = decoded.frames.emplace_back();
        frame.bitmap.reset(CreateBitmap(4, 2, 1, 1, nullptr));
        frame.delay = delay;
    }
    // Noted before the move below empties `decoded`. Finding the same handle in the record later
    // shows that the bitmap itself was handed over, not a copy.
    const HBITMAP secondFrame = decoded.frames[1].bitmap.get();
    decoded.width = 4;
    decoded.height = 2;
    decoded.loopCount = 3;
    decoded.transparentColour = RGB(1, 2, 3);
    const HZOVA picture = zova::RegisterDecodedPicture(std::move(decoded), {.fileName = ZOVA_W("anim.gif")});
    ASSERT_GT(picture, 0);
    const zova::PictureRef record = zova::FindPicture(picture);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->frameCount, 3);
    EXPECT_EQ(record->frameBitmaps[1], secondFrame);
    EXPECT_EQ(record->frameDelays[0], 30);
    EXPECT_EQ(record->frameDelays[1], 0);
    EXPECT_EQ(record->frameDelays[2], 70);
    EXPECT_EQ(record->width, 4);
    EXPECT_EQ(record->height, 2);
    EXPECT_EQ(ZOVA_GetLoopCount(picture), 3);
    EXPECT_EQ(ZOVA_GetTransparentColour(picture), RGB(1, 2, 3));
    EXPECT_EQ(WideString(record->fileName), WideString(ZOVA_W("anim.gif")));
    EXPECT_EQ(record->resourceName, 0u);
    EXPECT_EQ(ZOVA_FreePicture(picture), 1);
}

// 0 means there was nothing to register, unlike the -1 a full table gives.
TEST_F(Record, RegisteringNoRecordGivesZero) { EXPECT_EQ(zova::RegisterPicture(nullptr), 0); }

TEST_F(Record, AnEmptyLoadIsNoPictureWhileAHostsNullBitmapIsOne) {
    EXPECT_EQ(zova::RegisterLoadedPicture(zova::DecodedPicture{}, {.fileName = ZOVA_W("none.gif")}), 0);
    // A null bitmap from a host still takes a slot and gets a handle of its own, which has to be
    // freed like another; the empty decoded picture above got none.
    const HZOVA host = HZOVAFromHBITMAP(nullptr);
    EXPECT_GT(host, 0);
    EXPECT_EQ(ZOVA_FreePicture(host), 1);
}

TEST_F(Record, WideStringCopies) {
    EXPECT_EQ(zova::CopyWideString(nullptr), nullptr);
    // An empty string gives a real copy holding just the terminator, so it stays distinct from
    // null and has to be freed.
    WCHAR* empty = zova::CopyWideString(ZOVA_W(""));
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty[0], 0);
    zova::FreeWideString(empty);
    zova::FreeWideString(nullptr);
}

}  // namespace
