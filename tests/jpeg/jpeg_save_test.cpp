// Saving pictures as JPEG through the public interface, and reading the files back.
#include <algorithm>
#include <iterator>
#include <vector>

#include <gtest/gtest.h>

#include "dib_sections.h"
#include "jpeg_test_support.h"
#include "zova.h"

namespace zova::test {
namespace {

// A colour table with an entry for every index of a palette depth.
std::vector<RGBQUAD> FullPalette(int bitCount) {
    // There are 2, 16 or 256 entries for 1, 4 or 8 bits. RGBQUAD lists blue, green, then red, so
    // entry i has blue and green at i and red at 0.
    std::vector<RGBQUAD> palette;
    for (int i = 0; i < (1 << bitCount); ++i) palette.push_back(RGBQUAD{static_cast<BYTE>(i), static_cast<BYTE>(i), 0, 0});
    return palette;
}

// The fill callback writes no pixels, because the tests that use these sections check only that a
// save is refused, not what colours come out.
HBITMAP PaletteSection(int width, int height, int bitCount) {
    Section s{width, height, bitCount, BI_RGB, {}, {}};
    s.palette = FullPalette(bitCount);
    return MakeSection(s, [](uint8_t*, size_t) {});
}

using JpegSave = GdiLeakCheck;

// A picture of a smooth colour field; pixel (x, y) in red-green-blue.
void FieldColour(int x, int y, uint8_t rgb[3]) {
    // The casts lose nothing at the sizes used here: for the largest picture, 33 by 17, red ends
    // at 40 + 32 * 5 = 200, green at 200 - 16 * 4 = 136 and blue at 90 + 48 * 2 = 186. Red would
    // wrap from x = 44 on and green from y = 51 on, and the sharp edges would break the error
    // limits.
    rgb[0] = static_cast<uint8_t>(40 + x * 5);
    rgb[1] = static_cast<uint8_t>(200 - y * 4);
    rgb[2] = static_cast<uint8_t>(90 + (x + y) * 2);
}

// Rows are packed with no padding, top row first, which is the layout CompareImages expects on
// both sides.
Image FieldImage(int width, int height) {
    Image image{width, height, 3, std::vector<uint8_t>(static_cast<size_t>(width) * height * 3)};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) FieldColour(x, y, image.bytes.data() + (static_cast<size_t>(y) * width + x) * 3);
    return image;
}

TEST_F(JpegSave, TwentyFourAndThirtyTwoBitSectionsRoundTrip) {
    TempDir dir;
    for (const int bitCount : {24, 32})
        for (const int width : {5, 2, 33}) {
            // The sizes exercise the edges. At 24 bits a row of 5, 2 or 33 pixels takes 15, 6 or
            // 99 bytes and is padded to 16, 8 or 100. With 2x2 sampling the codec works in blocks
            // of 16 by 16 pixels, so 33 by 17 runs one pixel past a block each way and 2 by 2
            // fills only a corner of one.
            const int height = width == 2 ? 2 : 17;
            HBITMAP section = MakeSection({width, height, bitCount, BI_RGB, {}, {}}, [&](uint8_t* rows, size_t stride) {
                for (int y = 0; y < height; ++y)
                    for (int x = 0; x < width; ++x) {
                        uint8_t rgb[3];
                        FieldColour(x, y, rgb);
                        // The section is stored bottom-up: picture row 0 goes into the last stored
                        // row, and each pixel is written blue, green, red. Stepping by stride
                        // rather than by width skips the row padding.
                        uint8_t* p = rows + stride * (height - 1 - y) + x * (bitCount / 8);
                        p[0] = rgb[2];
                        p[1] = rgb[1];
                        p[2] = rgb[0];
                        // The fourth byte is set to a value other than 0 or 255 so that a save
                        // which mixed it into the colours would show up in the comparison.
                        if (bitCount == 32) p[3] = 0x77;
                    }
            });
            ASSERT_NE(section, nullptr);
            const HZOVA picture = HZOVAFromHBITMAP(section);
            const auto path = dir.file("section" + std::to_string(bitCount) + "_" + std::to_string(width) + ".jpg");
            EXPECT_EQ(ZOVA_SaveJpegFile(picture, WidePath(path).c_str(), 95), 1) << bitCount << " bits";
            // This is the only release in the loop; the test does not delete the section itself.
            ZOVA_FreePicture(picture);
            const Image decoded = DecodeWithLibjpeg(path);
            const ImageDifference difference = CompareImages(decoded, FieldImage(width, height));
            EXPECT_LE(difference.mean, 3.0) << bitCount << " bits, width " << width;
            EXPECT_LE(difference.largest, 24) << bitCount << " bits, width " << width << " at " << difference.worstX
                                              << "," << difference.worstY;
            // Luma keeps full resolution while each chroma channel is halved in both directions,
            // even at quality 95 and for the 2 by 2 picture.
            EXPECT_EQ(SamplingFactors(path), "2x2,1x1,1x1");
        }
}

struct SixteenBitCase {
    const char* name;
    // When false the section stays BI_RGB, which for 16 bits means 5-5-5, and the masks are not
    // handed to MakeSection; they then serve only to choose how the test packs its pixels.
    bool bitFields;
    DWORD masks[3];
};

TEST_F(JpegSave, SixteenBitSectionsRoundTripByTheirMasks) {
    TempDir dir;
    const SixteenBitCase cases[] = {
        {"5-5-5 without bit fields", false, {0x7C00, 0x03E0, 0x001F}},
        {"5-5-5 bit fields", true, {0x7C00, 0x03E0, 0x001F}},
        {"5-6-5 bit fields", true, {0xF800, 0x07E0, 0x001F}},
    };
    const int width = 21, height = 9;  // 42-byte rows: a 2-byte pad
    for (const SixteenBitCase& c : cases) {
        Section layout{width, height, 16, BI_RGB, {}, {}};
        if (c.bitFields) {
            layout.compression = BI_BITFIELDS;
            std::copy(std::begin(c.masks), std::end(c.masks), layout.masks);
        }
        // The green mask alone tells the layouts apart, since it is the only one that reaches bit
        // 10 in the 5-6-5 case.
        const bool sixGreen = c.masks[1] == 0x07E0;
        HBITMAP section = MakeSection(layout, [&](uint8_t* rows, size_t stride) {
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width; ++x) {
                    uint8_t rgb[3];
                    FieldColour(x, y, rgb);
                    // Each channel drops its low bits and moves to its mask's place. Pixel (0, 0)
                    // is 40, 200, 90: as 5-6-5 it becomes 5, 50, 11 and packs to 0x2E4B, as 5-5-5
                    // it becomes 5, 25, 11 and packs to 0x172B.
                    const uint16_t value = sixGreen ? static_cast<uint16_t>(((rgb[0] >> 3) << 11) | ((rgb[1] >> 2) << 5) | (rgb[2] >> 3))
                                                    : static_cast<uint16_t>(((rgb[0] >> 3) << 10) | ((rgb[1] >> 3) << 5) | (rgb[2] >> 3));
                    uint8_t* p = rows + stride * (height - 1 - y) + 2 * x;
                    // The 16-bit value is stored low byte first.
                    p[0] = static_cast<uint8_t>(value);
                    p[1] = static_cast<uint8_t>(value >> 8);
                }
        });
        ASSERT_NE(section, nullptr) << c.name;
        const HZOVA picture = HZOVAFromHBITMAP(section);
        // Each case gets its own file name, so a save that fails cannot be hidden by decoding the
        // file of the case before it.
        const auto path = dir.file(std::string("sixteen") + (sixGreen ? "565" : "555") + (c.bitFields ? "bf" : "") + ".jpg");
        EXPECT_EQ(ZOVA_SaveJpegFile(picture, WidePath(path).c_str(), 95), 1) << c.name;
        ZOVA_FreePicture(picture);
        const ImageDifference difference = CompareImages(DecodeWithLibjpeg(path), FieldImage(width, height));
        // 5 bits a channel lose up to 7 levels before the codec adds its own error.
        EXPECT_LE(difference.mean, 6.0) << c.name;
        EXPECT_LE(difference.largest, 32) << c.name;
    }
}

TEST_F(JpegSave, LoadedPictureRoundTrips) {
    TempDir dir;
    const HZOVA picture = ZOVA_LoadPictureFile(WidePath(JpegFixture("colour_37x23.jpg")).c_str());
    ASSERT_GT(picture, 0);
    const auto path = dir.file("again.jpg");
    EXPECT_EQ(ZOVA_SaveJpegFile(picture, WidePath(path).c_str(), 100), 1);
    ZOVA_FreePicture(picture);
    const HZOVA reloaded = ZOVA_LoadPictureFile(WidePath(path).c_str());
    ASSERT_GT(reloaded, 0);
    // The pixels are copied into an Image here, so the picture can be freed before the comparison.
    const Image have = ReadBitmapPixels(ZOVA_GetBitmap(reloaded, 0));
    ZOVA_FreePicture(reloaded);
    // The reference is the decoded form of the original file, so the difference includes the loss
    // of the new save as well as any from the two loads.
    const ImageDifference difference = CompareImages(have, ReadPnm(JpegFixture("colour_37x23.ref.ppm")));
    EXPECT_LE(difference.mean, 4.0);
}

TEST_F(JpegSave, AnAnimationSavesItsFirstFrame) {
    TempDir dir;
    const HZOVA picture = ZOVA_LoadPictureFile(WidePath(JpegFixture("anim_red_blue_16x8.gif")).c_str());
    ASSERT_GT(picture, 0);
    // Without a second frame the test could not tell the first from any other.
    ASSERT_EQ(ZOVA_GetFrameCount(picture), 2);
    EXPECT_EQ(ZOVA_SaveJpegFile(picture, dir.wideFile("first.jpg").c_str(), 90), 1);
    ZOVA_FreePicture(picture);
    const Image decoded = DecodeWithLibjpeg(dir.file("first.jpg"));
    ASSERT_EQ(decoded.width, 16);
    ASSERT_EQ(decoded.height, 8);
    // The limits leave room for coding loss around pure red, yet a blue frame or a blend of the
    // two would miss them.
    const uint8_t* middle = decoded.At(8, 4);
    EXPECT_GT(middle[0], 230) << "red, the first frame";
    EXPECT_LT(middle[2], 25) << "not blue, the second";
}

TEST_F(JpegSave, PaletteBitmapsAreNotSaved) {
    TempDir dir;
    for (const int bitCount : {1, 4, 8}) {
        HBITMAP section = PaletteSection(8, 4, bitCount);
        ASSERT_NE(section, nullptr) << bitCount << " bits";
        const HZOVA picture = HZOVAFromHBITMAP(section);
        EXPECT_EQ(ZOVA_SaveJpegFile(picture, dir.wideFile("palette.jpg").c_str(), 90), 0) << bitCount << " bits";
        ZOVA_FreePicture(picture);
    }
    // FilesIn counts entries of any name, so a temporary file left beside the target would fail
    // this too.
    EXPECT_EQ(FilesIn(dir.path()), 0u);
}

TEST_F(JpegSave, NoPictureNoFile) {
    TempDir dir;
    EXPECT_EQ(ZOVA_SaveJpegFile(0, dir.wideFile("none.jpg").c_str(), 90), 0);
    EXPECT_EQ(ZOVA_SaveJpegFile(-1, dir.wideFile("none.jpg").c_str(), 90), 0);
    HBITMAP bitmap = MakeBitmap(4, 4, [](int, int) { return RGB(1, 2, 3); });
    const HZOVA picture = HZOVAFromHBITMAP(bitmap);
    ZOVA_FreePicture(picture);
    // The handle was valid until the free above; it must now be refused like 0 and -1.
    EXPECT_EQ(ZOVA_SaveJpegFile(picture, dir.wideFile("freed.jpg").c_str(), 90), 0);
    EXPECT_EQ(FilesIn(dir.path()), 0u);
}

TEST_F(JpegSave, QualityOutsideItsRangeIsClampedNotRefused) {
    TempDir dir;
    HBITMAP bitmap = MakeBitmap(24, 16, [](int x, int y) { return RGB(x * 10, y * 15, 128); });
    const HZOVA picture = HZOVAFromHBITMAP(bitmap);
    const struct {
        int asked, same;
    } cases[] = {{0, 1}, {150, 100}};
    for (const auto& c : cases) {
        // Both names are used again in the second round, so a failed save must end the test at
        // once; otherwise files from the first round could be compared. The byte comparison also
        // needs equal input to give equal output on each save.
        ASSERT_EQ(ZOVA_SaveJpegFile(picture, dir.wideFile("asked.jpg").c_str(), c.asked), 1) << c.asked;
        ASSERT_EQ(ZOVA_SaveJpegFile(picture, dir.wideFile("same.jpg").c_str(), c.same), 1) << c.same;
        EXPECT_EQ(ReadFileBytes(dir.file("asked.jpg")), ReadFileBytes(dir.file("same.jpg"))) << c.asked;
    }
    ZOVA_FreePicture(picture);
}

TEST_F(JpegSave, AFailedSaveLeavesNoFileAndSpoilsNone) {
    TempDir dir;
    HBITMAP bitmap = MakeBitmap(8, 8, [](int, int) { return RGB(200, 10, 10); });
    const HZOVA picture = HZOVAFromHBITMAP(bitmap);
    EXPECT_EQ(ZOVA_SaveJpegFile(picture, dir.wideFile("missing_folder/x.jpg").c_str(), 90), 0);
    // A folder that already bears the target's name stops the save from putting a file there. It
    // is the single entry expected below, so the missing folder above must not have been created
    // either.
    std::filesystem::create_directory(dir.file("folder.jpg"));
    EXPECT_EQ(ZOVA_SaveJpegFile(picture, dir.wideFile("folder.jpg").c_str(), 90), 0);
    EXPECT_EQ(FilesIn(dir.path()), 1u) << "only the folder";

    // An earlier file is replaced by a save that succeeds, and kept by one that fails.
    WriteFileBytes(dir.file("earlier.jpg"), {1, 2, 3});
    ASSERT_EQ(ZOVA_SaveJpegFile(picture, dir.wideFile("earlier.jpg").c_str(), 90), 1);
    const std::vector<uint8_t> saved = ReadFileBytes(dir.file("earlier.jpg"));
    // More than 100 bytes shows that the three placeholder bytes were really replaced.
    EXPECT_GT(saved.size(), 100u);
    // An 8-bit palette section gives a save that is refused although the path itself can be
    // written.
    HBITMAP palette = PaletteSection(8, 8, 8);
    const HZOVA palettePicture = HZOVAFromHBITMAP(palette);
    EXPECT_EQ(ZOVA_SaveJpegFile(palettePicture, dir.wideFile("earlier.jpg").c_str(), 90), 0);
    EXPECT_EQ(ReadFileBytes(dir.file("earlier.jpg")), saved);
    ZOVA_FreePicture(palettePicture);
    ZOVA_FreePicture(picture);
    // The two entries are the folder and earlier.jpg.
    EXPECT_EQ(FilesIn(dir.path()), 2u);
}

}  // namespace
}  // namespace zova::test
