// PNG pictures larger than the pieces their rows pass through: a load hands
// an opaque picture's rows to its bitmap a strip at a time (several strips,
// the last one short; rows wider than a strip; an interlaced image whole) and
// writes an alpha picture's rows in place, and a save takes an opaque
// bitmap's rows a band at a time and an alpha bitmap's in place. Every row
// must arrive: the picture holds what the decoding layer gives for the same
// bytes (premultiplied where it has alpha), a cut file spanning several
// strips included, and a saved file decodes (by libspng) to the picture's
// own pixels.
#include <gtest/gtest.h>

#include <sstream>

#include "file_bytes.h"
#include "png/png_still_decoder.h"
#include "png_test_support.h"
#include "scoped_picture.h"
#include "test_support.h"
#include "zova.h"

namespace zova::test::png {
namespace {

class PngPictureRows : public GdiLeakCheck {};

uint32_t Noise(uint32_t i, uint32_t seed) { return (i + 1) * 2654435761u ^ (seed * 40503u + (i >> 7) * 97u); }

// An image of the colour type and depth whose samples vary with every pixel;
// alpha channels hold transparent, opaque and partial values.
RawImage Varied(uint32_t width, uint32_t height, uint8_t colourType, uint8_t bitDepth = 8, bool interlaced = false) {
    RawImage image;
    image.width = width;
    image.height = height;
    image.colourType = colourType;
    image.bitDepth = bitDepth;
    image.interlaced = interlaced;
    if (colourType == 3) {
        for (uint32_t i = 0; i < (1u << bitDepth) * 3; ++i) image.palette.push_back(static_cast<uint8_t>(Noise(i, 9)));
    }
    const int channels = image.Channels();
    const bool alphaChannel = colourType == 4 || colourType == 6;
    for (uint32_t i = 0; i < width * height; ++i) {
        for (int c = 0; c < channels; ++c) {
            uint32_t value = Noise(i * 4 + static_cast<uint32_t>(c), colourType) >> 8;
            if (alphaChannel && c == channels - 1) value = i % 7 == 0 ? 0 : i % 7 == 1 ? 0xFFFF : value;
            if (colourType == 3) value &= (1u << bitDepth) - 1;
            if (bitDepth == 16) image.samples.push_back(static_cast<uint8_t>(value >> 8));
            image.samples.push_back(static_cast<uint8_t>(value));
        }
    }
    return image;
}

// Straight B, G, R, A taken to the premultiplied values a picture holds.
std::vector<uint8_t> Premultiplied(const uint8_t* bgra, size_t bytes) {
    std::vector<uint8_t> out(bgra, bgra + bytes);
    for (size_t p = 0; p < bytes; p += 4)
        for (int c = 0; c < 3; ++c) out[p + c] = static_cast<uint8_t>((bgra[p + c] * bgra[p + 3] + 127) / 255);
    return out;
}

std::vector<uint8_t> Copied(HZOVA picture, DWORD flags) {
    SIZE size{};
    ZOVA_GetPictureSize(picture, &size);
    std::vector<uint8_t> pixels(static_cast<size_t>(size.cx) * static_cast<size_t>(size.cy) * 4);
    if (pixels.empty() ||
        !ZOVA_CopyPixels(picture, 0, pixels.data(), size.cx * 4, static_cast<DWORD>(pixels.size()), flags))
        return {};
    return pixels;
}

std::string FirstDifference(const std::vector<uint8_t>& have, const std::vector<uint8_t>& want, uint32_t width) {
    if (have.size() != want.size()) return "sizes " + std::to_string(have.size()) + " and " + std::to_string(want.size());
    for (size_t i = 0; i < have.size(); ++i)
        if (have[i] != want[i]) {
            std::ostringstream out;
            out << "pixel (" << i / 4 % width << ", " << i / 4 / width << ") byte " << i % 4 << ": have "
                << int{have[i]} << ", want " << int{want[i]};
            return out.str();
        }
    return "";
}

bool ScreenIs32Bit() {
    HDC screen = GetDC(nullptr);
    const int bits = GetDeviceCaps(screen, BITSPIXEL);
    ReleaseDC(nullptr, screen);
    return bits == 32;
}

struct RowsCase {
    const char* what;
    std::vector<uint8_t> file;
    bool alpha;
};

// Strips of a load hold 32768 pixels: 300-pixel rows make strips of 109
// rows, the last of 257 rows 39 long.
std::vector<RowsCase> RowsCases() {
    std::vector<RowsCase> cases{
        {"RGB over three strips", EncodePng(Varied(300, 257, 2)), false},
        {"RGB rows wider than a strip", EncodePng(Varied(40000, 3, 2)), false},
        {"RGB interlaced", EncodePng(Varied(300, 257, 2, 8, true)), false},
        {"grey at 16 bits", EncodePng(Varied(300, 257, 0, 16)), false},
        {"palette of 4 bits", EncodePng(Varied(301, 250, 3, 4)), false},
        {"RGBA", EncodePng(Varied(300, 257, 6)), true},
        {"RGBA interlaced", EncodePng(Varied(300, 257, 6, 8, true)), true},
        {"grey and alpha", EncodePng(Varied(300, 257, 4)), true},
    };
    RawImage transparentPalette = Varied(300, 257, 3, 8);
    transparentPalette.transparency = {0, 40, 128, 255, 7};
    cases.push_back({"palette with tRNS", EncodePng(transparentPalette), true});
    // Cut inside the image data: the rows before the cut and transparent
    // ones after, in the bitmap an incomplete picture needs.
    const std::vector<uint8_t> whole = EncodePng(Varied(300, 257, 2));
    for (const size_t kept : {whole.size() / 2, whole.size() * 9 / 10})
        cases.push_back({"RGB cut inside its data",
                         std::vector<uint8_t>(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(kept)), true});
    return cases;
}

TEST_F(PngPictureRows, LoadsHoldEveryRowTheDecodeGives) {
    for (const RowsCase& c : RowsCases()) {
        SCOPED_TRACE(c.what);
        zova::png::StillImage decoded;
        ASSERT_EQ(zova::png::DecodeStill(c.file, decoded), static_cast<DWORD>(ERROR_SUCCESS));
        const ScopedPicture picture(ZOVA_LoadPictureMemory(c.file.data(), static_cast<DWORD>(c.file.size()), 0));
        ASSERT_GT(picture.get(), 0);
        SIZE size{};
        ZOVA_GetPictureSize(picture.get(), &size);
        EXPECT_EQ(size.cx, static_cast<LONG>(decoded.width));
        EXPECT_EQ(size.cy, static_cast<LONG>(decoded.height));
        EXPECT_EQ(ZOVA_HasAlpha(picture.get()), c.alpha ? 1 : 0);
        if (!c.alpha && !ScreenIs32Bit()) continue;
        EXPECT_EQ(FirstDifference(Copied(picture.get(), ZOVA_PIXELS_PREMULTIPLIED),
                                  Premultiplied(decoded.pixels.get(), decoded.ByteCount()), decoded.width),
                  "");
    }
}

TEST_F(PngPictureRows, SavesWriteEveryRowOfThePicture) {
    TempDir folder;
    for (const RowsCase& c : RowsCases()) {
        SCOPED_TRACE(c.what);
        const ScopedPicture picture(ZOVA_LoadPictureMemory(c.file.data(), static_cast<DWORD>(c.file.size()), 0));
        ASSERT_GT(picture.get(), 0);
        const WideString name = folder.wideFile("saved.png");
        ASSERT_EQ(ZOVA_SavePngFile(picture.get(), 0, name.c_str()), 1);
        const ReferenceImage saved = DecodeWithReference(ReadFileBytes(folder.file("saved.png")));
        ASSERT_TRUE(saved.decoded) << saved.problem;
        EXPECT_EQ((saved.colourType & 4) != 0, c.alpha);
        const std::vector<uint8_t> straight = Copied(picture.get(), 0);
        ASSERT_EQ(straight.size(), saved.rgba.size());
        EXPECT_EQ(CompareBgraWithRgba(straight.data(), saved.rgba, saved.width, saved.height), "");
    }
}

}  // namespace
}  // namespace zova::test::png
