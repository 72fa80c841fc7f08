// The bounds a GIF file cannot talk the decoder past, each at its edge: the
// file's size, the logical screen of each composition, and the frames one
// animation holds.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <system_error>
#include <vector>

#include "gif/animated/animated_gif.h"
#include "gif/animated/gif_frame_source.h"
#include "gif/animated/gif_head.h"
#include "gif/first_image/gif_size_limits.h"
#include "gif_test_helpers.h"
#include "little_endian_writes.h"
#include "picture/file_bytes.h"
#include "zova.h"

namespace zova::test {
namespace {

// The 13 bytes of a GIF89a head of this screen, without a global table.
std::vector<uint8_t> HeadOf(uint32_t width, uint32_t height) {
    std::vector<uint8_t> bytes = {'G', 'I', 'F', '8', '9', 'a'};
    Append16(bytes, width);
    Append16(bytes, height);
    bytes.insert(bytes.end(), {0, 0, 0});  // no global table, background 0, no aspect ratio
    return bytes;
}

// Named limit, StandardScreenBound, beside the library composition's
// 640 x 480: a screen of at most kMaxPicturePixels is taken, one pixel more
// is refused for want of memory.
TEST(GifLimits, EachCompositionTakesScreensUpToItsBound) {
    struct ScreenCase {
        uint32_t width, height;
        gif::ScreenBound bound;
        DWORD want;
    };
    static_assert(gif::kMaxPicturePixels == 8192u * 8192u, "the cases below are at this bound");
    const ScreenCase cases[] = {
        {640, 480, gif::ScreenBound::kLibrary, ERROR_SUCCESS},
        {641, 480, gif::ScreenBound::kLibrary, ERROR_INVALID_DATA},
        {640, 481, gif::ScreenBound::kLibrary, ERROR_INVALID_DATA},
        {8192, 8192, gif::ScreenBound::kStandard, ERROR_SUCCESS},
        {65535, 1024, gif::ScreenBound::kStandard, ERROR_SUCCESS},
        {8193, 8192, gif::ScreenBound::kStandard, ERROR_NOT_ENOUGH_MEMORY},
        {65535, 1025, gif::ScreenBound::kStandard, ERROR_NOT_ENOUGH_MEMORY},
        {65535, 65535, gif::ScreenBound::kStandard, ERROR_NOT_ENOUGH_MEMORY},
    };
    for (const ScreenCase& c : cases) {
        const std::vector<uint8_t> bytes = HeadOf(c.width, c.height);
        gif::GifHead head;
        EXPECT_EQ(gif::ReadGifHead(bytes, c.bound, head), c.want)
            << c.width << " x " << c.height << (c.bound == gif::ScreenBound::kStandard ? ", standard" : ", library");
    }
}

class GifLimitsTest : public GdiLeakCheck {};

// Named limit, GifFileBound: a file of 2 GiB is refused by the animated
// decoder by its size, before its bytes are read (a sparse file costs no
// disk).
TEST_F(GifLimitsTest, AFileOf2GiBIsRefusedUnread) {
    TempDir dir;
    const std::filesystem::path path = dir.file("vast.gif");
    GifWriter gif;
    gif.Header(2, 2, kPalette).Image(ImageAt(0, 0, 2, 2, {"01", "23"})).Image(ImageAt(0, 0, 1, 1, {"3"})).Trailer();
    ASSERT_TRUE(WriteFileBytes(path, gif.bytes()));
    std::error_code error;
    std::filesystem::resize_file(path, uint64_t{1} << 31, error);
    if (error) GTEST_SKIP() << "no file of 2 GiB here: " << error.message();
    const WideString wide = WidePath(path);
    EXPECT_EQ(ReadWholeFile(wide.c_str(), gif::kMaxGifFileBytes).failure, static_cast<DWORD>(ERROR_NOT_ENOUGH_MEMORY));
    CAnimatedGif decoder;
    EXPECT_EQ(decoder.LoadFile(wide.c_str()), 0);
    EXPECT_EQ(decoder.GetFrameCount(), 0);
    EXPECT_EQ(decoder.GetLoadFailure(), static_cast<DWORD>(ERROR_NOT_ENOUGH_MEMORY));
}

// Named limit, FrameRecordCap: an animation of one image more than the cap
// ends at the cap, as a file cut there does, in both compositions.
TEST_F(GifLimitsTest, AnAnimationEndsAtTheFrameRecordCap) {
    constexpr int32_t kCap = gif::GifFrameSource::kMaxFrames;
    // One 1 x 1 image of index 1, as its bytes stand, repeated: about 15 MB.
    GifWriter one;
    one.Header(1, 1, kPalette).Image(ImageAt(0, 0, 1, 1, {"1"}));
    const std::vector<uint8_t> single = one.bytes();
    const std::vector<uint8_t> head(single.begin(), single.begin() + static_cast<std::ptrdiff_t>(gif::kGifHeadSize + 3 * 8));
    const std::vector<uint8_t> image(single.begin() + static_cast<std::ptrdiff_t>(head.size()), single.end());
    for (const int32_t images : {kCap, kCap + 1}) {
        std::vector<uint8_t> bytes = head;
        bytes.reserve(head.size() + image.size() * static_cast<size_t>(images) + 1);
        for (int32_t i = 0; i < images; ++i) bytes.insert(bytes.end(), image.begin(), image.end());
        bytes.push_back(0x3B);
        for (const DWORD flags : {DWORD{0}, DWORD{ZOVA_LOAD_STANDARD_ANIMATION}}) {
            SCOPED_TRACE(::testing::Message() << images << " images, flags " << flags);
            const HZOVA picture = ZOVA_LoadPictureMemory(bytes.data(), static_cast<DWORD>(bytes.size()), flags);
            ASSERT_GT(picture, 0);
            EXPECT_EQ(ZOVA_GetFrameCount(picture), kCap);
            EXPECT_GT(ZOVA_GetFrameDelayTime(picture, kCap - 1), 0);
            EXPECT_EQ(ZOVA_GetFrameDelayTime(picture, kCap), -1);
            EXPECT_EQ(ZOVA_FreePicture(picture), 1);
        }
    }
}

}  // namespace
}  // namespace zova::test
