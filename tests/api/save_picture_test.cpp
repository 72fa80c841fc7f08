// ZOVA_SavePicture byte for byte: headers, masks, colour tables and rows of
// the bitmap's own depth, and what happens around the file.
#include <algorithm>
#include <cstring>
#include <functional>

#include "bmp_fixture.h"
#include "bmp_reader.h"
#include "dib_sections.h"
#include "picture_helpers.h"

namespace {

using zova::test::ScopedPicture;
using zova::test::TempDir;
using zova::test::U16;
using zova::test::U32;
using zova::test::MakeSection;
using zova::test::Section;
using zova::test::Stride;


// Each pixel byte its own value: byte i of row r is 16 * r + i + 1.
void NumberedRows(uint8_t* rows, size_t stride, int height, size_t pixelBytesPerRow) {
    // Row r counts in memory order, which is bottom row first in these sections, and pad bytes are
    // left untouched. No value is zero, so a cleared byte cannot pass for a pixel byte. Values
    // stay distinct only up to 16 pixel bytes a row: with 15, row 0 holds 1 to 15 and row 1 holds
    // 17 to 31.
    for (int r = 0; r < height; ++r)
        for (size_t i = 0; i < pixelBytesPerRow; ++i) rows[r * stride + i] = static_cast<uint8_t>(16 * r + i + 1);
}

// Every save goes to the same name in the test's folder, so a second save within one test replaces
// the first, and a folder check never has to expect more than that one name.
class SavePicture : public zova::test::GdiLeakCheck {
protected:
    // Saves the picture as "saved.bmp" in the test's folder; the file's bytes.
    std::vector<uint8_t> Save(HZOVA picture) {
        // An ASSERT needs a function returning void, so a failed save is only recorded and the
        // read goes ahead. Callers therefore check the size of the result before they index into
        // it.
        EXPECT_EQ(ZOVA_SavePicture(picture, folder_.wideFile("saved.bmp").c_str()), 1);
        return zova::test::ReadFileBytes(folder_.file("saved.bmp"));
    }
    // The folder holds exactly these names: nothing half written stays behind.
    void ExpectFolderHolds(std::vector<std::string> names) {
        // Directory order is unspecified, so both lists are sorted before they are compared. An
        // empty list demands an empty folder.
        std::vector<std::string> have;
        for (const auto& entry : std::filesystem::directory_iterator(folder_.path()))
            have.push_back(entry.path().filename().string());
        std::sort(have.begin(), have.end());
        std::sort(names.begin(), names.end());
        EXPECT_EQ(have, names);
    }
    TempDir folder_;
};

// The tests fill this by position, so the order of the fields matters. In {98, 66, 5, 2, 24,
// BI_RGB, 32} the last number counts the rows with their padding, 2 * 16.
struct HeaderFields {
    uint32_t fileSize, pixelOffset, width, height, bits, compression, imageSize;
};

void ExpectHeaders(const std::vector<uint8_t>& file, const HeaderFields& want) {
    // 66 is the 14-byte file header plus the 52-byte info header, which covers every offset read
    // below. A failure here leaves only this function, and the calling test carries on.
    ASSERT_GE(file.size(), 66u);
    // The value is read little endian: 'B' (0x42) comes first in the file, then 'M' (0x4D).
    EXPECT_EQ(U16(file, 0), 0x4D42u) << "bfType";
    EXPECT_EQ(U32(file, 2), want.fileSize) << "bfSize";
    // One 32-bit read covers both 16-bit reserved fields.
    EXPECT_EQ(U32(file, 6), 0u) << "reserved";
    EXPECT_EQ(U32(file, 10), want.pixelOffset) << "bfOffBits";
    // 52 bytes are the usual 40-byte info header followed by three 4-byte colour masks, at file
    // offsets 54, 58 and 62.
    EXPECT_EQ(U32(file, 14), 52u) << "biSize";
    EXPECT_EQ(U32(file, 18), want.width) << "biWidth";
    EXPECT_EQ(U32(file, 22), want.height) << "biHeight";
    EXPECT_EQ(U16(file, 26), 1u) << "biPlanes";
    EXPECT_EQ(U16(file, 28), want.bits) << "biBitCount";
    EXPECT_EQ(U32(file, 30), want.compression) << "biCompression";
    EXPECT_EQ(U32(file, 34), want.imageSize) << "biSizeImage";
    EXPECT_EQ(file.size(), want.fileSize) << "the file is as long as its header says";
}

// The sizes follow from the padding: 5 pixels of 3 bytes make 15, rounded up to 16 a row, so two
// rows take 32 bytes and the file 66 + 32 = 98.
TEST_F(SavePicture, TwentyFourBitFiveByTwoIsNinetyEightBytes) {
    ScopedPicture picture(HZOVAFromHBITMAP(MakeSection({5, 2, 24, BI_RGB, {}, {}}, [](uint8_t* rows, size_t stride) {
        NumberedRows(rows, stride, 2, 15);
    })));
    const std::vector<uint8_t> file = Save(picture.get());
    ExpectHeaders(file, {98, 66, 5, 2, 24, BI_RGB, 32});
    for (size_t offset : {54u, 58u, 62u}) EXPECT_EQ(U32(file, offset), 0u) << "mask at " << offset;
    // Rows as the bitmap holds them, bottom row first, 15 pixel bytes and a pad byte each.
    for (int r = 0; r < 2; ++r)
        for (size_t i = 0; i < 15; ++i)
            EXPECT_EQ(file[66 + 16 * r + i], 16 * r + i + 1) << "row " << r << " byte " << i;
}

// A row of 3 pixels takes 6 bytes, padded to 8, so two rows make 16. The masks matter because
// 16-bit pixels marked BI_RGB are read as 5-5-5, which would give these 5-6-5 pixels wrong
// colours.
TEST_F(SavePicture, SixteenBitKeepsItsMasks) {
    Section s{3, 2, 16, BI_BITFIELDS, {0xF800, 0x07E0, 0x001F}, {}};
    ScopedPicture picture(HZOVAFromHBITMAP(MakeSection(s, [](uint8_t* rows, size_t stride) {
        NumberedRows(rows, stride, 2, 6);
    })));
    const std::vector<uint8_t> file = Save(picture.get());
    ExpectHeaders(file, {66 + 16, 66, 3, 2, 16, BI_BITFIELDS, 16});
    EXPECT_EQ(U32(file, 54), 0xF800u) << "red mask";
    EXPECT_EQ(U32(file, 58), 0x07E0u) << "green mask";
    EXPECT_EQ(U32(file, 62), 0x001Fu) << "blue mask";
    // Rows are 8 bytes apart in the file while the numbering steps by 16 a row, so byte 0 of row 1
    // is at offset 74 and holds 17.
    for (int r = 0; r < 2; ++r)
        for (size_t i = 0; i < 6; ++i) EXPECT_EQ(file[66 + 8 * r + i], 16 * r + i + 1) << "row " << r << " byte " << i;
}

TEST_F(SavePicture, ThirtyTwoBitStaysThirtyTwoBit) {
    ScopedPicture picture(HZOVAFromHBITMAP(MakeSection({2, 3, 32, BI_RGB, {}, {}}, [](uint8_t* rows, size_t stride) {
        NumberedRows(rows, stride, 3, 8);
    })));
    const std::vector<uint8_t> file = Save(picture.get());
    ASSERT_GE(file.size(), 66u);
    // Either way of describing 32-bit pixels is accepted, so the value is taken from the file.
    // That makes the compression check inside ExpectHeaders hold by itself; the real check is the
    // one after it.
    const uint32_t compression = U32(file, 30);
    ExpectHeaders(file, {66 + 24, 66, 2, 3, 32, compression, 24});
    EXPECT_TRUE(compression == BI_RGB || compression == BI_BITFIELDS) << compression;
    for (int r = 0; r < 3; ++r)
        for (size_t i = 0; i < 8; ++i) {
            if (i % 4 == 3) continue;  // the unused fourth byte of a pixel
            EXPECT_EQ(file[66 + 8 * r + i], 16 * r + i + 1) << "row " << r << " byte " << i;
        }
}

// A palette bitmap gives a valid file: its colour table behind the 52-byte
// header, the pixels behind the table, and it reads back as it was drawn.
const uint8_t kMonochromeRows[] = {0b10110000, 0b10000000, 0b01001111, 0b00000000, 0b11111111, 0b10000000};

// 9 x 3, rows of 2 bytes (word aligned), top row first; 1 is white.
HBITMAP MakeMonochrome() { return CreateBitmap(9, 3, 1, 1, kMonochromeRows); }

// The leftmost pixel is the highest bit of its byte. For (1, 0) the first byte, 10110000, is
// shifted right by 6 and ends in 0, black; for (8, 0) the second byte is shifted by 7 and gives 1,
// white.
bool MonochromeIsWhite(int x, int y) { return (kMonochromeRows[2 * y + x / 8] >> (7 - x % 8)) & 1; }

// Table entries are stored blue, green, red, so {0, 0, 255, 0} is red. kEightBitColours lists the
// same four colours as COLORREFs and has to be kept in step.
const Section kEightBit{3, 2, 8, BI_RGB, {}, {{0, 0, 255, 0}, {0, 255, 0, 0}, {255, 0, 0, 0}, {0x40, 0x80, 0xC0, 0}}};
const uint8_t kEightBitIndices[2][3] = {{0, 1, 2}, {3, 2, 1}};  // top row first
const COLORREF kEightBitColours[] = {RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255), RGB(0xC0, 0x80, 0x40)};

HBITMAP MakeEightBit() {
    return MakeSection(kEightBit, [](uint8_t* rows, size_t stride) {
        // The section's first row in memory is the bottom one, so picture row 0 is copied to
        // memory row 1 and picture row 1 to memory row 0.
        for (int y = 0; y < 2; ++y) std::memcpy(rows + (1 - y) * stride, kEightBitIndices[y], 3);
    });
}

// All three parts stay within a byte over the 6 x 4 pixels used: at (5, 3) they are 150, 80 and
// 240. A larger picture would make them wrap.
COLORREF ScreenPainted(int x, int y) { return RGB(30 * x, 200 - 40 * y, 90 + 10 * x * y); }

TEST_F(SavePicture, MonochromeBitmapCarriesItsColourTable) {
    ScopedPicture picture(HZOVAFromHBITMAP(MakeMonochrome()));
    const std::vector<uint8_t> file = Save(picture.get());
    ASSERT_GE(file.size(), 74u);
    // Two table entries of 4 bytes move the pixels to 66 + 8 = 74. The 9 pixels fit in 2 bytes,
    // but rows in the file are padded to 4, unlike the 2-byte rows given to CreateBitmap, so three
    // rows take 12.
    ExpectHeaders(file, {74 + 12, 74, 9, 3, 1, BI_RGB, 12});
    EXPECT_EQ(U32(file, 66), 0x000000u) << "entry 0: black";
    EXPECT_EQ(U32(file, 70), 0xFFFFFFu) << "entry 1: white";

    const zova::test::BmpPicture saved = zova::test::ReadBmpBytes(file);
    ASSERT_TRUE(saved.valid()) << "the saved file must be a bitmap file a reader understands";
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 9; ++x)
            EXPECT_EQ(saved.at(x, y), MonochromeIsWhite(x, y) ? RGB(255, 255, 255) : RGB(0, 0, 0)) << x << ", " << y;
}

TEST_F(SavePicture, EightBitSectionCarriesItsColourTable) {
    ScopedPicture picture(HZOVAFromHBITMAP(MakeEightBit()));
    const std::vector<uint8_t> file = Save(picture.get());
    ASSERT_GE(file.size(), 66u);
    // Offset 46 holds the count of colours used, where 0 stands for the full 256 at this depth.
    // The number is left open: 4 entries give a file of 66 + 16 + 8 = 90 bytes, 256 entries one of
    // 1098.
    const uint32_t entries = U32(file, 46) ? U32(file, 46) : 256;
    ASSERT_GE(entries, 4u);
    ASSERT_LE(entries, 256u);
    ExpectHeaders(file, {66 + 4 * entries + 8, 66 + 4 * entries, 3, 2, 8, BI_RGB, 8});
    for (size_t offset : {54u, 58u, 62u}) EXPECT_EQ(U32(file, offset), 0u) << "no masks for palette pixels";
    // Entry 3 lies 3 * 4 bytes into the table. Its bytes 40 80 C0 00, read little endian, give
    // 0xC08040.
    EXPECT_EQ(U32(file, 66 + 12), 0xC08040u) << "entry 3 as 0x00RRGGBB";

    const zova::test::BmpPicture saved = zova::test::ReadBmpBytes(file);
    ASSERT_TRUE(saved.valid());
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(saved.at(x, y), kEightBitColours[kEightBitIndices[y][x]]) << x << ", " << y;
}

TEST_F(SavePicture, ScreenBitmapRoundTrips) {
    ScopedPicture picture = zova::test::PaintedPicture(6, 4, ScreenPainted);
    const zova::test::BmpPicture saved = zova::test::ReadBmpBytes(Save(picture.get()));
    ASSERT_TRUE(saved.valid());
    EXPECT_EQ(saved.width, 6);
    EXPECT_EQ(saved.height, 4);
    // The file holds the colours as the screen's format stored them.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x)
            EXPECT_EQ(zova::test::ScreenColour(saved.at(x, y)), zova::test::ScreenColour(ScreenPainted(x, y)))
                << x << ", " << y;
    // The picture's bitmap is free again: the host can still read it.
    EXPECT_EQ(zova::test::PicturePixel(picture.get(), 5, 3), zova::test::ScreenColour(ScreenPainted(5, 3)));
}

// What was saved loads back through the platform's own BMP loader, as a
// host would open the file, with the pixels the file holds.
TEST_F(SavePicture, SavedFilesLoadThroughThePlatform) {
    if (zova::test::RunningUnderWine()) GTEST_SKIP() << zova::test::wine::kRefusesBmpHeadersOf52And56Bytes;
    struct Case {
        const char* name;
        // A function instead of a ready bitmap: each one is made only when its case is reached, so
        // an ASSERT that ends the test early leaves no later bitmap unused.
        HBITMAP (*make)();
    };
    const Case cases[] = {
        {"monochrome", MakeMonochrome},
        {"8-bit section", MakeEightBit},
        {"screen bitmap", [] { return zova::test::MakeBitmap(6, 4, ScreenPainted); }},
    };
    for (const Case& c : cases) {
        ScopedPicture picture(HZOVAFromHBITMAP(c.make()));
        // The tests' own reader supplies the expected size and pixels, so the platform's loader is
        // compared with what the file holds, not with what was drawn.
        const zova::test::BmpPicture saved = zova::test::ReadBmpBytes(Save(picture.get()));
        ASSERT_TRUE(saved.valid()) << c.name;
        ScopedPicture loaded(ZOVA_LoadPictureFile(folder_.wideFile("saved.bmp").c_str()));
        ASSERT_GT(loaded.get(), 0) << c.name << ": the saved file must be a bitmap the platform reads";
        SIZE size{};
        ZOVA_GetPictureSize(loaded.get(), &size);
        EXPECT_EQ(size.cx, saved.width) << c.name;
        EXPECT_EQ(size.cy, saved.height) << c.name;
        for (int y = 0; y < saved.height; ++y)
            for (int x = 0; x < saved.width; ++x)
                EXPECT_EQ(zova::test::PicturePixel(loaded.get(), x, y), zova::test::ScreenColour(saved.at(x, y)))
                    << c.name << " at " << x << ", " << y;
    }
}

TEST_F(SavePicture, ReplacesAnExistingFileEntirely) {
    // The old file is much longer than the new one, so writing over its start without cutting it
    // off would leave 5000 bytes instead of 98.
    zova::test::WriteFileBytes(folder_.file("saved.bmp"), std::vector<uint8_t>(5000, 0xAB));
    ScopedPicture picture(HZOVAFromHBITMAP(MakeSection({5, 2, 24, BI_RGB, {}, {}}, [](uint8_t* rows, size_t stride) {
        NumberedRows(rows, stride, 2, 15);
    })));
    const std::vector<uint8_t> file = Save(picture.get());
    EXPECT_EQ(file.size(), 98u);
    ExpectFolderHolds({"saved.bmp"});
}

TEST_F(SavePicture, MissingFolderFailsAndCreatesNothing) {
    // Without initial bits the bitmap's pixels are undefined, which does not matter here because
    // no file may result.
    ScopedPicture picture(HZOVAFromHBITMAP(CreateBitmap(4, 4, 1, 1, nullptr)));
    EXPECT_EQ(ZOVA_SavePicture(picture.get(), folder_.wideFile("no-such-folder/saved.bmp").c_str()), 0);
    ExpectFolderHolds({});
}

TEST_F(SavePicture, TargetThatCannotBeReplacedFailsAndLeavesNoTemporaryFile) {
    // A folder stands where the file should go: writing succeeds, putting the
    // file in place does not.
    std::filesystem::create_directory(folder_.file("saved.bmp"));
    ScopedPicture picture(HZOVAFromHBITMAP(CreateBitmap(4, 4, 1, 1, nullptr)));
    EXPECT_EQ(ZOVA_SavePicture(picture.get(), folder_.wideFile("saved.bmp").c_str()), 0);
    EXPECT_TRUE(std::filesystem::is_directory(folder_.file("saved.bmp")));
    // The folder itself is the one name allowed, so a temporary file left beside it would show up
    // as a second.
    ExpectFolderHolds({"saved.bmp"});
}

TEST_F(SavePicture, NullNameFails) {
    // The picture has a bitmap, so the missing name is the only reason for the save to fail.
    ScopedPicture picture(HZOVAFromHBITMAP(CreateBitmap(4, 4, 1, 1, nullptr)));
    EXPECT_EQ(ZOVA_SavePicture(picture.get(), nullptr), 0);
}

TEST_F(SavePicture, PictureWithoutBitmapWritesNoFile) {
    // Here the file name is usable and the bitmap is what is missing. The empty folder shows that
    // not even a header was written.
    ScopedPicture picture(HZOVAFromHBITMAP(nullptr));
    EXPECT_EQ(ZOVA_SavePicture(picture.get(), folder_.wideFile("saved.bmp").c_str()), 0);
    ExpectFolderHolds({});
}

}  // namespace
