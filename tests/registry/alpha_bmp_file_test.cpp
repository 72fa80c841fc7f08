// The BMP file of a picture with alpha, byte for byte, from an alpha bitmap
// of partial alpha values (which no GIF load makes, its alpha being 0 or 255):
// every header field, and each premultiplied pixel taken back to straight
// colour in the file while the picture keeps its own.
#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "picture/alpha_bitmap.h"
#include "picture/decoded_picture.h"
#include "registry/picture_registration.h"
#include "test_support.h"
#include "zova_gdi_guards.h"

namespace {

using zova::test::ReadFileBytes;
using zova::test::TempDir;

constexpr int kWidth = 4;
constexpr int kHeight = 3;

struct Pixel {
    uint8_t blue, green, red, alpha;
};

// Top row first: premultiplied as the picture holds them, and as the file
// must hold them, straight (the nearest value to colour x 255 / alpha).
const Pixel kPremultiplied[kHeight][kWidth] = {
    {{10, 20, 30, 255}, {0, 0, 0, 0}, {10, 20, 51, 51}, {2, 40, 102, 102}},
    {{1, 0, 1, 1}, {34, 68, 170, 170}, {200, 0, 0, 100}, {255, 255, 255, 255}},
    {{7, 7, 7, 0}, {85, 17, 0, 85}, {204, 80, 40, 204}, {1, 2, 17, 17}},
};
const Pixel kStraight[kHeight][kWidth] = {
    {{10, 20, 30, 255}, {0, 0, 0, 0}, {50, 100, 255, 51}, {5, 100, 255, 102}},
    // Colour above its alpha, which no composition makes: the most there is.
    {{255, 0, 255, 1}, {51, 102, 255, 170}, {255, 0, 0, 100}, {255, 255, 255, 255}},
    // Alpha 0 is black whatever colour it held.
    {{0, 0, 0, 0}, {255, 51, 0, 85}, {255, 100, 50, 204}, {15, 30, 255, 17}},
};

uint32_t U16(const std::vector<uint8_t>& bytes, size_t offset) {
    return offset + 2 <= bytes.size() ? bytes[offset] | bytes[offset + 1] << 8 : 0xDEAD;
}
uint32_t U32(const std::vector<uint8_t>& bytes, size_t offset) {
    return offset + 4 <= bytes.size() ? U16(bytes, offset) | U16(bytes, offset + 2) << 16 : 0xDEADBEEF;
}

std::vector<uint32_t> PremultipliedValues() {
    std::vector<uint32_t> values;
    for (const auto& row : kPremultiplied)
        for (const Pixel& p : row) values.push_back(zova::PremultipliedPixel(p.blue, p.green, p.red, p.alpha));
    return values;
}

// A still picture of an alpha bitmap, registered as a loader registers one.
HZOVA AlphaPicture() {
    const std::vector<uint32_t> values = PremultipliedValues();
    zova::BitmapObject bitmap(zova::NewAlphaBitmap(values.data(), kWidth, kHeight));
    if (!bitmap) return 0;
    zova::DecodedPicture picture = zova::StillPicture(std::move(bitmap));
    picture.hasAlpha = true;
    return zova::RegisterDecodedPicture(std::move(picture));
}

class AlphaBmpFile : public zova::test::GdiLeakCheck {
protected:
    TempDir folder_;
};

struct Field {
    size_t offset;
    size_t size;
    uint32_t value;
    const char* name;
};

TEST_F(AlphaBmpFile, BothSavesWriteEveryFieldAndTheStraightColours) {
    const HZOVA picture = AlphaPicture();
    ASSERT_GT(picture, 0);
    ASSERT_EQ(ZOVA_HasAlpha(picture), 1);
    constexpr uint32_t kPixelBytes = kWidth * kHeight * 4;
    const Field fields[] = {
        {0, 2, 0x4D42, "bfType"},
        {2, 4, 138 + kPixelBytes, "bfSize"},
        {6, 4, 0, "reserved"},
        {10, 4, 138, "bfOffBits"},
        {14, 4, 124, "bV5Size"},
        {18, 4, kWidth, "bV5Width"},
        {22, 4, kHeight, "bV5Height: positive, bottom row first"},
        {26, 2, 1, "bV5Planes"},
        {28, 2, 32, "bV5BitCount"},
        {30, 4, 3, "bV5Compression: BI_BITFIELDS"},
        {34, 4, kPixelBytes, "bV5SizeImage"},
        {38, 4, 0, "bV5XPelsPerMeter"},
        {42, 4, 0, "bV5YPelsPerMeter"},
        {46, 4, 0, "bV5ClrUsed"},
        {50, 4, 0, "bV5ClrImportant"},
        {54, 4, 0x00FF0000, "bV5RedMask"},
        {58, 4, 0x0000FF00, "bV5GreenMask"},
        {62, 4, 0x000000FF, "bV5BlueMask"},
        {66, 4, 0xFF000000, "bV5AlphaMask"},
        {70, 4, 0x73524742, "bV5CSType: LCS_sRGB"},
        {122, 4, 4, "bV5Intent: LCS_GM_IMAGES"},
        {126, 4, 0, "bV5ProfileData"},
        {130, 4, 0, "bV5ProfileSize"},
        {134, 4, 0, "bV5Reserved"},
    };
    const std::pair<const char*, int (*)(HZOVA, LPCWSTR)> saves[] = {
        {"ZOVA_SavePicture", [](HZOVA p, LPCWSTR name) { return ZOVA_SavePicture(p, name); }},
        {"ZOVA_SaveBitmapFile", [](HZOVA p, LPCWSTR name) { return ZOVA_SaveBitmapFile(p, 0, name); }},
    };
    for (const auto& [saveName, save] : saves) {
        SCOPED_TRACE(saveName);
        SetLastError(0xE0E0E0E0u);
        ASSERT_EQ(save(picture, folder_.wideFile("alpha.bmp").c_str()), 1);
        const std::vector<uint8_t> file = ReadFileBytes(folder_.file("alpha.bmp"));
        ASSERT_EQ(file.size(), 138u + kPixelBytes);
        for (const Field& f : fields)
            EXPECT_EQ(f.size == 2 ? U16(file, f.offset) : U32(file, f.offset), f.value) << f.name;
        // "sRGB" takes no end points nor gamma.
        for (size_t offset = 74; offset < 122; ++offset) EXPECT_EQ(file[offset], 0) << "at " << offset;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                const uint8_t* stored = &file[138 + (static_cast<size_t>(kHeight - 1 - y) * kWidth + x) * 4];
                const Pixel& want = kStraight[y][x];
                EXPECT_EQ((std::array<int, 4>{stored[0], stored[1], stored[2], stored[3]}),
                          (std::array<int, 4>{want.blue, want.green, want.red, want.alpha}))
                    << "pixel " << x << ", " << y;
            }
    }
    // The picture keeps its premultiplied pixels: the file's are a copy.
    std::vector<uint8_t> kept(kWidth * kHeight * 4);
    ASSERT_EQ(ZOVA_CopyPixels(picture, 0, kept.data(), kWidth * 4, static_cast<DWORD>(kept.size()),
                              ZOVA_PIXELS_PREMULTIPLIED),
              1);
    std::vector<uint8_t> given;
    for (const auto& row : kPremultiplied)
        for (const Pixel& p : row) given.insert(given.end(), {p.blue, p.green, p.red, p.alpha});
    EXPECT_EQ(kept, given);
    EXPECT_EQ(ZOVA_FreePicture(picture), 1);
}

// A record that claims alpha for a bitmap that is not an alpha bitmap gets
// no file that would misread its pixels.
TEST_F(AlphaBmpFile, ABitmapThatIsNotAnAlphaBitmapIsRefused) {
    zova::DecodedPicture decoded = zova::StillPicture(zova::BitmapObject(CreateBitmap(3, 2, 1, 1, nullptr)));
    decoded.hasAlpha = true;
    const HZOVA picture = zova::RegisterDecodedPicture(std::move(decoded));
    ASSERT_GT(picture, 0);
    SetLastError(ERROR_SUCCESS);
    EXPECT_EQ(ZOVA_SaveBitmapFile(picture, 0, folder_.wideFile("refused.bmp").c_str()), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_SUPPORTED));
    EXPECT_FALSE(std::filesystem::exists(folder_.file("refused.bmp")));
    EXPECT_EQ(ZOVA_FreePicture(picture), 1);
}

}  // namespace
