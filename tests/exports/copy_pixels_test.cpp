// ZOVA_CopyPixels: a frame's pixels in the host's buffer. For pictures
// without alpha they are what GetDIBits gives; for pictures with alpha, both
// forms agree; every buffer that cannot hold the rows is refused untouched.
#include <memory>

#include "alpha_support.h"
#include "bitmap_pixels.h"
#include "exports_helpers.h"

namespace zova::test {
namespace {

class CopyPixelsTest : public GdiLeakCheck {};

constexpr uint8_t kUntouched = 0xAB;

// Every opaque picture file: its frames copied equal its bitmaps read back
// through GetDIBits at 32 bits, with alpha 255. Runs at each screen depth.
TEST_F(CopyPixelsTest, OpaquePicturesGiveWhatGetDIBitsGives) {
    int compared = 0;
    for (const std::filesystem::path& file : PictureFiles()) {
        if (file.filename().string().find("gdi_quota") != std::string::npos) continue;
        const ScopedPicture picture(ZOVA_LoadPictureFile(WidePath(file).c_str()));
        if (picture.get() <= 0) continue;
        SCOPED_TRACE(file.string());
        if (TooLargeToCompareHere(picture.get())) continue;
        // A PNG file with an alpha channel or tRNS loads with its alpha (the
        // samples' marble): not one of these.
        if (ZOVA_GetPictureFileType(WidePath(file).c_str()) == ZOVA_TYPE_PNG && ZOVA_HasAlpha(picture.get()) == 1)
            continue;
        EXPECT_EQ(ZOVA_HasAlpha(picture.get()), 0);
        SIZE size{};
        ZOVA_GetPictureSize(picture.get(), &size);
        // The first frames, and the last: composed in turn, then from a kept state.
        std::vector<int> frames{0};
        if (ZOVA_GetFrameCount(picture.get()) > 1) frames = {0, 1, ZOVA_GetFrameCount(picture.get()) - 1};
        for (const int frame : frames) {
            const std::vector<uint8_t> copied = CopiedPixels(picture.get(), frame);
            ASSERT_FALSE(copied.empty()) << frame;
            const std::vector<COLORREF> read = BitmapPixels(ZOVA_GetBitmap(picture.get(), frame), size.cx, size.cy);
            ASSERT_EQ(read.size() * 4, copied.size());
            for (size_t p = 0; p < read.size(); ++p) {
                const uint8_t* pixel = &copied[p * 4];
                ASSERT_EQ(RGB(pixel[2], pixel[1], pixel[0]), read[p]) << "frame " << frame << " pixel " << p;
                ASSERT_EQ(pixel[3], 255);
            }
            EXPECT_EQ(CopiedPixels(picture.get(), frame, ZOVA_PIXELS_PREMULTIPLIED), copied)
                << "opaque pixels are the same in both forms";
        }
        ++compared;
    }
    EXPECT_GT(compared, 10);
}

// Rows `stride` bytes apart: each row's pixels land at its start and the
// rest of the row is left as the host had it.
TEST_F(CopyPixelsTest, RowsLandStrideApartAndGapsStayUntouched) {
    const ScopedPicture picture(LoadBytes(SpriteOverHalfTheScreen(), ZOVA_LOAD_ALPHA));
    const std::vector<uint8_t> packed = CopiedPixels(picture.get(), 1);
    ASSERT_EQ(packed.size(), 8u * 6 * 4);
    const int stride = 8 * 4 + 12;
    // The exact size: the last row ends at the buffer's end, not a stride
    // later. A heap block of this size lets the address sanitizer see any
    // byte written past it.
    const DWORD size = stride * 5 + 8 * 4;
    std::unique_ptr<uint8_t[]> buffer(new uint8_t[size]);
    std::fill(buffer.get(), buffer.get() + size, kUntouched);
    ASSERT_EQ(ZOVA_CopyPixels(picture.get(), 1, buffer.get(), stride, size, 0), 1);
    for (int y = 0; y < 6; ++y) {
        const uint8_t* row = buffer.get() + y * stride;
        EXPECT_TRUE(std::equal(row, row + 32, packed.begin() + y * 32)) << "row " << y;
        if (y < 5) {
            EXPECT_TRUE(std::all_of(row + 32, row + stride, [](uint8_t b) { return b == kUntouched; })) << y;
        }
    }
}

struct BadCall {
    const char* what;
    int frame;
    bool nullBuffer;
    int stride;     // for the 8 x 6 picture: 32 is the least
    DWORD size;     // bytes the call is told; the buffer itself has 1000
    DWORD flags;
};

TEST_F(CopyPixelsTest, RefusesWhatCannotHoldTheRowsAndWritesNothing) {
    const ScopedPicture animation(LoadBytes(SpriteOverHalfTheScreen(), ZOVA_LOAD_ALPHA));
    const BadCall calls[] = {
        {"stride below 4 x width", 0, false, 31, 1000, 0},
        {"stride 0", 0, false, 0, 1000, 0},
        {"negative stride", 0, false, -32, 1000, 0},
        {"one byte short", 0, false, 32, 32 * 6 - 1, 0},
        {"a wide stride the last row does not fit", 0, false, 200, 200 * 5 + 31, 0},
        {"size 0", 0, false, 32, 0, 0},
        {"no buffer", 0, true, 32, 1000, 0},
        {"an unknown flag", 0, false, 32, 1000, 2},
        {"a frame past the last", 4, false, 32, 1000, 0},
        {"a negative frame", -1, false, 32, 1000, 0},
    };
    std::vector<uint8_t> buffer(1000, kUntouched);
    for (const BadCall& call : calls) {
        SCOPED_TRACE(call.what);
        SetLastError(ERROR_SUCCESS);
        EXPECT_EQ(ZOVA_CopyPixels(animation.get(), call.frame, call.nullBuffer ? nullptr : buffer.data(), call.stride,
                                  call.size, call.flags),
                  0);
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
        EXPECT_TRUE(std::all_of(buffer.begin(), buffer.end(), [](uint8_t b) { return b == kUntouched; }));
    }
    // A still picture has frame 0 alone.
    HBITMAP bitmap = MakeBitmap(3, 2, [](int x, int y) { return RGB(x * 80, y * 100, 7); });
    const ScopedPicture still(HZOVAFromHBITMAP(bitmap));
    EXPECT_EQ(ZOVA_CopyPixels(still.get(), 1, buffer.data(), 12, 24, 0), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    EXPECT_EQ(ZOVA_CopyPixels(still.get(), 0, buffer.data(), 12, 24, 0), 1);
    EXPECT_EQ(RGB(buffer[12 + 4 * 2 + 2], buffer[12 + 4 * 2 + 1], buffer[12 + 4 * 2]), BitmapPixel(bitmap, 2, 1));
    // No picture at all.
    EXPECT_EQ(ZOVA_CopyPixels(0, 0, buffer.data(), 32, 1000, 0), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    EXPECT_EQ(ZOVA_HasAlpha(0), -1);
    EXPECT_EQ(ZOVA_HasAlpha(still.get()), 0);
    EXPECT_EQ(ZOVA_HasAlpha(animation.get()), 1);
}

}  // namespace
}  // namespace zova::test
