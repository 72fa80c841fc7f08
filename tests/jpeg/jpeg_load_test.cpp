// Loading JPEG files through the public interface, pixels read back from the bitmap.
#include <vector>

#include <gtest/gtest.h>

#include "jpeg_test_support.h"
#include "zova.h"
#include "zova_gdi_guards.h"

namespace zova::test {
namespace {

class JpegLoad : public GdiLeakCheck {
protected:
    // Loads, checks the picture's shape, reads its pixels back and frees it.
    Image LoadPixels(const std::filesystem::path& path) {
        const HZOVA picture = ZOVA_LoadPictureFile(WidePath(path).c_str());
        EXPECT_GT(picture, 0) << path;
        if (picture <= 0) return Image{};
        EXPECT_EQ(ZOVA_GetFrameCount(picture), 0);
        EXPECT_EQ(ZOVA_GetFrameDelayTime(picture, 0), -1);
        // A device bitmap in the screen's format, however the rows reached it.
        BITMAP description{};
        EXPECT_EQ(GetObjectW(ZOVA_GetBitmap(picture, 0), sizeof(description), &description),
                  static_cast<int>(sizeof(description)));
        EXPECT_EQ(description.bmBits, nullptr) << path;
        const ScreenDC screen;
        EXPECT_EQ(description.bmBitsPixel, GetDeviceCaps(screen.get(), BITSPIXEL)) << path;
        const Image pixels = ReadBitmapPixels(ZOVA_GetBitmap(picture, 0));
        SIZE size{};
        ZOVA_GetPictureSize(picture, &size);
        EXPECT_EQ(size.cx, pixels.width);
        EXPECT_EQ(size.cy, pixels.height);
        EXPECT_EQ(ZOVA_FreePicture(picture), 1);
        return pixels;
    }

    void ExpectNoPicture(const std::filesystem::path& path) {
        const HZOVA picture = ZOVA_LoadPictureFile(WidePath(path).c_str());
        EXPECT_EQ(picture, 0) << path;
        if (picture > 0) ZOVA_FreePicture(picture);
    }

    void ExpectSameAsLibjpeg(const Image& have, const Image& want, const std::string& what) {
        const ImageDifference difference = CompareImages(have, want);
        EXPECT_LE(difference.largest, ScreenChannelTolerance())
            << what << ": pixel " << difference.worstX << "," << difference.worstY << " have "
            << PixelText(have, difference.worstX, difference.worstY) << ", want "
            << PixelText(want, difference.worstX, difference.worstY);
    }
};

Image GreyToRgb(const Image& grey) {
    Image rgb{grey.width, grey.height, 3, {}};
    for (const uint8_t value : grey.bytes) rgb.bytes.insert(rgb.bytes.end(), {value, value, value});
    return rgb;
}

TEST_F(JpegLoad, FixturesDecodeAsTheCodecsOwnTool) {
    for (const char* file : {"colour_37x23", "progressive_37x23", "rgb_37x23"}) {
        const Image want = ReadPnm(JpegFixture(std::string(file) + ".ref.ppm"));
        ExpectSameAsLibjpeg(LoadPixels(JpegFixture(std::string(file) + ".jpg")), want, file);
    }
}

TEST_F(JpegLoad, GreyFilesGiveEqualChannels) {
    const Image want = GreyToRgb(ReadPnm(JpegFixture("grey_19x11.ref.pgm")));
    const Image have = LoadPixels(JpegFixture("grey_19x11.jpg"));
    ExpectSameAsLibjpeg(have, want, "grey");
    if (ScreenChannelTolerance() == 0) {
        for (int y = 0; y < have.height; ++y)
            for (int x = 0; x < have.width; ++x) {
                const uint8_t* p = have.At(x, y);
                ASSERT_TRUE(p[0] == p[1] && p[1] == p[2]) << "pixel " << x << "," << y;
            }
    }
}

TEST_F(JpegLoad, EveryRowPadDecodesRight) {
    // Widths 1 to 5 need row pads of 1, 2, 3, 0 and 1 bytes.
    TempDir dir;
    for (int width = 1; width <= 5; ++width)
        for (int height = 1; height <= 3; ++height) {
            Image source{width, height, 3, {}};
            for (int i = 0; i < width * height; ++i)
                source.bytes.insert(source.bytes.end(), {static_cast<uint8_t>(40 * i), static_cast<uint8_t>(255 - 30 * i),
                                                         static_cast<uint8_t>(100 + 20 * i)});
            const auto path = dir.file("w" + std::to_string(width) + "h" + std::to_string(height) + ".jpg");
            EncodeWithLibjpeg(source, 95, path);
            ExpectSameAsLibjpeg(LoadPixels(path), DecodeWithLibjpeg(path),
                                std::to_string(width) + "x" + std::to_string(height));
        }
}

// Four colour patches of 8x8 and their ink amounts (C, M, Y, K; 255 full ink).
struct InkPatch {
    uint8_t c, m, y, k;
    uint8_t red, green, blue;
};
constexpr InkPatch kInkPatches[] = {
    {0, 255, 255, 0, 255, 0, 0},    // red
    {255, 0, 255, 0, 0, 255, 0},    // green
    {0, 0, 0, 0, 255, 255, 255},    // paper white
    {0, 0, 0, 255, 0, 0, 0},        // black ink
    {0, 0, 0, 128, 127, 127, 127},  // half black
};
constexpr int kPatchCount = sizeof(kInkPatches) / sizeof(kInkPatches[0]);

std::vector<uint8_t> InkPatchRows(bool inverted) {
    std::vector<uint8_t> stored;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8 * kPatchCount; ++x) {
            const InkPatch& p = kInkPatches[x / 8];
            for (const uint8_t ink : {p.c, p.m, p.y, p.k}) stored.push_back(inverted ? 255 - ink : ink);
        }
    return stored;
}

void ExpectPatches(const Image& have, int tolerance, const std::string& what) {
    ASSERT_EQ(have.width, 8 * kPatchCount) << what;
    for (int i = 0; i < kPatchCount; ++i) {
        const uint8_t* p = have.At(8 * i + 4, 4);
        const InkPatch& want = kInkPatches[i];
        EXPECT_NEAR(p[0], want.red, tolerance) << what << " patch " << i;
        EXPECT_NEAR(p[1], want.green, tolerance) << what << " patch " << i;
        EXPECT_NEAR(p[2], want.blue, tolerance) << what << " patch " << i;
    }
}

TEST_F(JpegLoad, FourChannelFilesComeOutInTheirColours) {
    TempDir dir;
    const int tolerance = 6 + ScreenChannelTolerance();
    // Plain CMYK without an Adobe marker: ink amounts as they stand.
    EncodeFourChannelFile(8 * kPatchCount, 8, InkPatchRows(false), false, false, dir.file("cmyk.jpg"));
    ExpectPatches(LoadPixels(dir.file("cmyk.jpg")), tolerance, "CMYK");
    // With an Adobe marker the channels are stored inverted, as such files are written.
    EncodeFourChannelFile(8 * kPatchCount, 8, InkPatchRows(true), false, true, dir.file("adobe_cmyk.jpg"));
    ExpectPatches(LoadPixels(dir.file("adobe_cmyk.jpg")), tolerance, "Adobe CMYK");
    EncodeFourChannelFile(8 * kPatchCount, 8, InkPatchRows(true), true, true, dir.file("adobe_ycck.jpg"));
    ExpectPatches(LoadPixels(dir.file("adobe_ycck.jpg")), tolerance, "Adobe YCCK");
}

TEST_F(JpegLoad, FourChannelFileFromImageMagick) {
    // Red, green, blue, cyan, white and black patches of 8x8, converted to CMYK by ImageMagick.
    const uint8_t want[6][3] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {0, 255, 255}, {255, 255, 255}, {0, 0, 0}};
    const Image have = LoadPixels(JpegFixture("cmyk_adobe_48x8.jpg"));
    ASSERT_EQ(have.width, 48);
    ASSERT_EQ(have.height, 8);
    const int tolerance = 6 + ScreenChannelTolerance();
    for (int i = 0; i < 6; ++i)
        for (int c = 0; c < 3; ++c) EXPECT_NEAR(have.At(8 * i + 4, 4)[c], want[i][c], tolerance) << "patch " << i;
}

TEST_F(JpegLoad, UnreadableAndForeignFilesGiveNoPicture) {
    TempDir dir;
    WriteFileBytes(dir.file("text.jpg"), {'h', 'e', 'l', 'l', 'o'});
    WriteFileBytes(dir.file("empty.jpeg"), {});
    WriteFileBytes(dir.file("soi_only.jpg"), {0xFF, 0xD8});
    // A bitmap file under a JPEG name.
    WriteFileBytes(dir.file("bitmap.jpg"), {'B', 'M', 0x3A, 0, 0, 0, 0, 0, 0, 0, 0x36, 0, 0, 0, 40, 0, 0, 0,
                                            1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 24, 0});
    std::filesystem::create_directory(dir.file("folder.jpg"));
    for (const char* name : {"missing.jpg", "text.jpg", "empty.jpeg", "soi_only.jpg", "bitmap.jpg", "folder.jpg"})
        ExpectNoPicture(dir.file(name));
}

std::vector<uint8_t> TestPhotoBytes(const TempDir& dir) {
    // 64 x 64, no chroma subsampling: rows decode in bands of 8 that need no neighbours.
    Image source{64, 64, 3, {}};
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            source.bytes.insert(source.bytes.end(), {static_cast<uint8_t>(x * 4), static_cast<uint8_t>(y * 4),
                                                     static_cast<uint8_t>((x * y) & 0xFF)});
    EncodeWithLibjpeg(source, 90, dir.file("photo.jpg"));
    return ReadFileBytes(dir.file("photo.jpg"));
}

TEST_F(JpegLoad, FileCutInsideTheHeaderGivesNoPicture) {
    TempDir dir;
    const std::vector<uint8_t> whole = TestPhotoBytes(dir);
    for (const size_t keep : {size_t{3}, size_t{20}, size_t{200}}) {
        const auto path = dir.file("cut" + std::to_string(keep) + ".jpg");
        WriteFileBytes(path, std::vector<uint8_t>(whole.begin(), whole.begin() + keep));
        ExpectNoPicture(path);
    }
}

TEST_F(JpegLoad, FileCutInsideTheImageLoadsWhatCouldBeDecoded) {
    // Named decision: a file damaged after its header still loads when the codec
    // delivers every row; the rows before the damage are the file's own.
    TempDir dir;
    const std::vector<uint8_t> whole = TestPhotoBytes(dir);
    const Image full = DecodeWithLibjpeg(dir.file("photo.jpg"));
    const auto path = dir.file("half.jpg");
    WriteFileBytes(path, std::vector<uint8_t>(whole.begin(), whole.begin() + whole.size() * 3 / 4));
    const Image have = LoadPixels(path);
    ASSERT_EQ(have.width, 64);
    ASSERT_EQ(have.height, 64);
    Image topRows = full;
    topRows.height = 8;
    Image haveTop = have;
    haveTop.height = 8;
    ExpectSameAsLibjpeg(haveTop, topRows, "the first band of rows");
}

TEST_F(JpegLoad, DamagedScanDataStillLoads) {
    TempDir dir;
    std::vector<uint8_t> bytes = TestPhotoBytes(dir);
    // Zero a stretch in the middle of the entropy-coded data.
    for (size_t i = bytes.size() / 2; i < bytes.size() / 2 + 40; ++i) bytes[i] = 0;
    WriteFileBytes(dir.file("damaged.jpg"), bytes);
    const Image have = LoadPixels(dir.file("damaged.jpg"));
    EXPECT_EQ(have.width, 64);
    EXPECT_EQ(have.height, 64);
}

// A progressive file of more scans than the codec layer takes (500) gives no
// picture and leaves nothing behind; one of exactly 500 loads whole.
TEST_F(JpegLoad, ProgressiveFileOfTooManyScansGivesNoPicture) {
    TempDir dir;
    const auto accepted = dir.file("grey_500_scans.jpg");
    const auto refused = dir.file("grey_501_scans.jpg");
    EncodeProgressiveGreyFile(24, 16, 500, accepted);
    EncodeProgressiveGreyFile(24, 16, 501, refused);
    ExpectSameAsLibjpeg(LoadPixels(accepted), DecodeWithLibjpeg(accepted), "500 scans");
    ExpectNoPicture(refused);
}

TEST_F(JpegLoad, SizesWhoseBufferDoesNotFitGiveNoPicture) {
    TempDir dir;
    // 21858 x 65500 (the codec takes at most 65500 either way): a 65576-byte
    // stride whose product, 4295228000, wraps 32 bits to 260704 bytes.
    WriteFileBytes(dir.file("wraps.jpg"), FixtureClaiming("colour_37x23.jpg", 21858, 65500));
    ExpectNoPicture(dir.file("wraps.jpg"));
    WriteFileBytes(dir.file("huge.jpg"), FixtureClaiming("colour_37x23.jpg", 65500, 65500));
    ExpectNoPicture(dir.file("huge.jpg"));
    // 24-bit rows of 2.7 GB: a size that fits 32 bits, but more than INT32_MAX
    // bytes, which no bitmap holds; refused before a row is decoded.
    WriteFileBytes(dir.file("beyond_bitmaps.jpg"), FixtureClaiming("colour_37x23.jpg", 30000, 30000));
    ExpectNoPicture(dir.file("beyond_bitmaps.jpg"));
    WriteFileBytes(dir.file("zero.jpg"), FixtureClaiming("colour_37x23.jpg", 0, 23));
    ExpectNoPicture(dir.file("zero.jpg"));
}

}  // namespace
}  // namespace zova::test
