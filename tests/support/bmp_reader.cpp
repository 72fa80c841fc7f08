#include "bmp_reader.h"

#include <bit>

#include "test_support.h"
#include "little_endian_reads.h"

namespace zova::test {
namespace {

// The parts of a BMP file read here:
//
//   offset  size  field
//   0       2     "BM"
//   10      4     offset of the pixel rows
//   14      4     information header size (40 or more)
//   18      4     width
//   22      4     height; negative: top row first
//   26      2     planes (1)
//   28      2     bits per pixel
//   30      4     compression: BI_RGB or BI_BITFIELDS
//   46      4     colours used (0: all that the depth allows)
//   54      12    red, green, blue masks: inside a header of 52 bytes or
//                 more, behind a 40-byte one (BI_BITFIELDS only)
//   14 + header size (+ 12 for masks behind a 40-byte header)
//                 colour table, 4 bytes an entry: blue, green, red, unused
constexpr size_t kFileHeaderSize = 14;
constexpr size_t kMinInfoHeaderSize = 40;
constexpr size_t kHeaderWithMasksSize = 52;
constexpr size_t kMasksSize = 12;
// Enough for any picture a test writes; a larger header value is a damaged file.
constexpr size_t kMaxPixels = size_t{1} << 26;

// One colour channel of a packed pixel, widened to 8 bits by repeating its
// high bits (a 5-bit 0x1F becomes 0xFF).
uint8_t Channel(uint32_t pixel, uint32_t mask) {
    if (mask == 0) return 0;
    const int shift = std::countr_zero(mask);
    const int bits = std::popcount(mask);
    const uint32_t value = (pixel & mask) >> shift;
    if (bits >= 8) return static_cast<uint8_t>(value >> (bits - 8));
    uint32_t widened = 0;
    int filled = 0;
    while (filled < 8) {
        widened = widened << bits | value;
        filled += bits;
    }
    return static_cast<uint8_t>(widened >> (filled - 8));
}

struct Masks {
    uint32_t red = 0, green = 0, blue = 0;
};

}  // namespace

BmpPicture ReadBmpBytes(std::span<const uint8_t> file) {
    uint32_t magic = 0, pixelOffset = 0, headerSize = 0, rawWidth = 0, rawHeight = 0, planes = 0, bits = 0,
             compression = 0, coloursUsed = 0;
    if (!Read16(file, 0, magic) || magic != 0x4D42) return {};
    if (!Read32(file, 10, pixelOffset) || !Read32(file, 14, headerSize) || !Read32(file, 18, rawWidth) ||
        !Read32(file, 22, rawHeight) || !Read16(file, 26, planes) || !Read16(file, 28, bits) ||
        !Read32(file, 30, compression) || !Read32(file, 46, coloursUsed))
        return {};
    if (headerSize < kMinInfoHeaderSize || planes != 1) return {};

    const int32_t signedHeight = static_cast<int32_t>(rawHeight);
    const bool topDown = signedHeight < 0;
    const int64_t width = static_cast<int32_t>(rawWidth);
    const int64_t height = topDown ? -static_cast<int64_t>(signedHeight) : signedHeight;
    if (width <= 0 || height <= 0 || width > static_cast<int64_t>(kMaxPixels) ||
        static_cast<size_t>(width) > kMaxPixels / static_cast<size_t>(height))
        return {};

    Masks masks;
    size_t tableOffset = kFileHeaderSize + headerSize;
    if (compression == BI_BITFIELDS) {
        if (bits != 16 && bits != 32) return {};
        const size_t masksOffset = kFileHeaderSize + kMinInfoHeaderSize;
        if (!Read32(file, masksOffset, masks.red) || !Read32(file, masksOffset + 4, masks.green) ||
            !Read32(file, masksOffset + 8, masks.blue))
            return {};
        if (headerSize < kHeaderWithMasksSize) tableOffset += kMasksSize;
    } else if (compression == BI_RGB) {
        if (bits == 16) masks = {0x7C00, 0x03E0, 0x001F};
        if (bits == 32) masks = {0xFF0000, 0x00FF00, 0x0000FF};
    } else {
        return {};
    }
    if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32) return {};

    std::vector<COLORREF> palette;
    if (bits <= 8) {
        const uint32_t entries = coloursUsed ? coloursUsed : 1u << bits;
        if (entries > 1u << bits) return {};
        for (uint32_t i = 0; i < entries; ++i) {
            uint32_t entry = 0;
            if (!Read32(file, tableOffset + 4 * static_cast<size_t>(i), entry)) return {};
            palette.push_back(RGB(entry >> 16 & 0xFF, entry >> 8 & 0xFF, entry & 0xFF));
        }
    }

    const size_t columns = static_cast<size_t>(width);
    const size_t rows = static_cast<size_t>(height);
    const size_t stride = (columns * bits + 31) / 32 * 4;
    if (pixelOffset > file.size() || (file.size() - pixelOffset) / stride < rows) return {};

    BmpPicture picture;
    picture.width = static_cast<int>(width);
    picture.height = static_cast<int>(height);
    picture.bitsPerPixel = static_cast<int>(bits);
    picture.pixels.reserve(columns * rows);
    for (size_t y = 0; y < rows; ++y) {
        const size_t fileRow = topDown ? y : rows - 1 - y;
        const std::span<const uint8_t> row = file.subspan(pixelOffset + fileRow * stride, stride);
        for (size_t x = 0; x < columns; ++x) {
            if (bits <= 8) {
                const unsigned perByte = 8 / bits;
                const unsigned shift = 8 - bits * (1 + x % perByte);
                const unsigned index = row[x / perByte] >> shift & ((1u << bits) - 1);
                if (index >= palette.size()) return {};
                picture.pixels.push_back(palette[index]);
            } else if (bits == 24) {
                picture.pixels.push_back(RGB(row[3 * x + 2], row[3 * x + 1], row[3 * x]));
            } else {
                const size_t bytes = bits / 8;
                uint32_t pixel = 0;
                for (size_t b = 0; b < bytes; ++b) pixel |= static_cast<uint32_t>(row[bytes * x + b]) << (8 * b);
                picture.pixels.push_back(
                    RGB(Channel(pixel, masks.red), Channel(pixel, masks.green), Channel(pixel, masks.blue)));
            }
        }
    }
    return picture;
}

BmpPicture ReadBmpFile(const std::filesystem::path& file) {
    const std::vector<uint8_t> bytes = ReadFileBytes(file);
    return ReadBmpBytes(bytes);
}

}  // namespace zova::test
