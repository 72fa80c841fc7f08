// The GDI objects a loaded GIF keeps, and that they are the record's: a
// picture holds one main bitmap, frame 0 (a single image's composed frame is
// the main bitmap itself). An animation holds no frame bitmap until a host
// asks for one through ZOVA_GetBitmap, which then makes it once and keeps it,
// a bitmap of its own beside the main one. Freeing the picture gives every
// one of them back.
#include <string>
#include <vector>

#include "gif_writer.h"
#include "registry/picture_table.h"
#include "test_support.h"
#include "wine_differences.h"

namespace {

using zova::test::GifImage;
using zova::test::GifWriter;

std::vector<uint8_t> GifOfImages(int images) {
    GifWriter gif;
    gif.Header(2, 2, {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}});
    if (images > 1) gif.LoopCount(0);
    for (int i = 0; i < images; ++i) {
        gif.GraphicControl(0, false, 5 + i);
        GifImage image;
        image.width = 2;
        image.height = 2;
        image.pixels = zova::test::FilledIndices(2, 2, static_cast<uint8_t>(i % 4));
        gif.Image(image);
    }
    gif.Trailer();
    return gif.bytes();
}

struct KeptCase {
    const char* what;
    int images;
    int frameCount;     // what ZOVA_GetFrameCount answers
    int objectsKept;    // GDI objects the picture holds once loaded
};

class LoadedObjects : public zova::test::GdiLeakCheck, public ::testing::WithParamInterface<KeptCase> {};

TEST_P(LoadedObjects, AreTheRecordsBitmapsAndNothingElse) {
    const KeptCase& c = GetParam();
    const std::vector<uint8_t> bytes = GifOfImages(c.images);
    const int before = zova::test::GdiObjectCount();
    const HZOVA picture = ZOVA_LoadPictureMemory(bytes.data(), static_cast<DWORD>(bytes.size()), 0);
    ASSERT_GT(picture, 0);
    const int held = zova::test::GdiObjectCount() - before;
    const zova::PictureRef record = zova::FindPicture(picture);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->frameCount, c.frameCount);
    EXPECT_NE(record->bitmap, nullptr);
    for (int i = 0; i < record->frameCount; ++i) {
        EXPECT_EQ(record->frameBitmaps[i], nullptr) << "frame " << i << ": made before it was asked for";
        EXPECT_EQ(record->frameDelays[i], 10 * (5 + i)) << "frame " << i;
    }
    // Each frame's bitmap is made when first asked for, then kept: the same
    // handle every time, never the main bitmap.
    for (int i = 0; i < record->frameCount; ++i) {
        HBITMAP made = ZOVA_GetBitmap(picture, i);
        ASSERT_NE(made, nullptr) << "frame " << i;
        EXPECT_NE(made, record->bitmap) << "frame " << i << ": the main bitmap is a copy";
        EXPECT_EQ(ZOVA_GetBitmap(picture, i), made) << "frame " << i;
        EXPECT_EQ(record->frameBitmaps[i], made) << "frame " << i;
    }
    const int heldWithFrames = zova::test::GdiObjectCount() - before;
    EXPECT_EQ(ZOVA_GetLoopCount(picture), c.images > 1 ? 0 : ZOVA_NO_LOOP_COUNT);
    EXPECT_EQ(ZOVA_FreePicture(picture), 1);
    if (zova::test::RunningUnderWine()) GTEST_SKIP() << zova::test::wine::kCountsNoGdiObjects;
    EXPECT_EQ(held, c.objectsKept);
    EXPECT_EQ(heldWithFrames, c.objectsKept + c.frameCount) << "one bitmap per frame asked for";
}

INSTANTIATE_TEST_SUITE_P(Gifs, LoadedObjects,
                         ::testing::Values(KeptCase{"OneImage", 1, 0, 1}, KeptCase{"ThreeImages", 3, 3, 1}),
                         [](const ::testing::TestParamInfo<KeptCase>& info) { return std::string(info.param.what); });

}  // namespace
