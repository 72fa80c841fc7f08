/*
 * Reads a BMP file held in memory into rows of blue, green, red and alpha bytes. The headers and
 * masks are checked first, then the size, then that the rows fit in the file, and only then are
 * pixels allocated and copied. A failed check returns an empty AlphaBmp, whose valid() is false.
 */
#include "alpha_bmp_reader.h"

#include <bit>
#include <cstdlib>

#include "file_bytes.h"
#include "little_endian_reads.h"

namespace zova::test {
namespace {

// The parts of the file read here:
//
//   offset  size  field
//   0       2     "BM"
//   10      4     offset of the pixel rows
//   14      4     information header size (56 or more)
//   18      4     width
//   22      4     height; negative: top row first
//   28      2     bits per pixel: 32
//   30      4     compression: BI_BITFIELDS (3)
//   54      16    red, green, blue, alpha masks
constexpr size_t kFileHeaderSize = 14;
constexpr uint32_t kHeaderWithAlphaMaskSize = 56;
constexpr uint32_t kBitFields = 3;
// At four bytes a pixel this limits the result to 256 MiB.
constexpr size_t kMaxPixels = size_t{1} << 26;

// Eight set bits that are also adjacent: 0x00FF0000 shifts down to 0xFF and passes, 0x0F0F0000
// gives 0x0F0F and fails. A zero mask fails the count first, so it is never shifted by 32.
bool IsByteField(uint32_t mask) { return std::popcount(mask) == 8 && (mask >> std::countr_zero(mask)) == 0xFF; }

}  // namespace

AlphaBmp ReadAlphaBmpBytes(std::span<const uint8_t> file) {
    uint32_t signature = 0, offset = 0, headerSize = 0, width = 0, height = 0, bits = 0, compression = 0;
    if (!Read16(file, 0, signature) || signature != 0x4D42 || !Read32(file, 10, offset) ||
        !Read32(file, 14, headerSize) || !Read32(file, 18, width) || !Read32(file, 22, height) ||
        !Read16(file, 28, bits) || !Read32(file, 30, compression))
        return {};
    if (headerSize < kHeaderWithAlphaMaskSize || bits != 32 || compression != kBitFields) return {};
    AlphaBmp bmp;
    bmp.headerSize = headerSize;
    for (size_t i = 0; i < 4; ++i) {
        if (!Read32(file, kFileHeaderSize + 40 + 4 * i, bmp.masks[i]) || !IsByteField(bmp.masks[i])) return {};
    }
    const int32_t signedWidth = static_cast<int32_t>(width);
    const int32_t signedHeight = static_cast<int32_t>(height);
    // INT32_MIN has no positive counterpart, so std::abs below could not represent it.
    if (signedWidth <= 0 || signedHeight == 0 || signedHeight == INT32_MIN) return {};
    const size_t columns = static_cast<size_t>(signedWidth);
    const size_t rows = static_cast<size_t>(std::abs(signedHeight));
    // Dividing instead of multiplying keeps the test free of overflow; rows is at least 1 here.
    if (columns > kMaxPixels / rows) return {};
    const size_t rowBytes = columns * 4;
    if (offset > file.size() || (file.size() - offset) / rowBytes < rows) return {};
    bmp.pixels.reserve(rowBytes * rows);
    for (size_t y = 0; y < rows; ++y) {
        // A positive height stores the bottom row first: with 3 rows, output row 0 comes from
        // stored row 2.
        const size_t stored = signedHeight > 0 ? rows - 1 - y : y;
        for (size_t x = 0; x < columns; ++x) {
            uint32_t pixel = 0;
            Read32(file, offset + stored * rowBytes + x * 4, pixel);
            // Blue, green, red, alpha: masks 2, 1, 0, 3.
            for (const size_t channel : {size_t{2}, size_t{1}, size_t{0}, size_t{3}})
                bmp.pixels.push_back(static_cast<uint8_t>((pixel & bmp.masks[channel]) >>
                                                          std::countr_zero(bmp.masks[channel])));
        }
    }
    bmp.width = signedWidth;
    bmp.height = static_cast<int>(rows);
    return bmp;
}

AlphaBmp ReadAlphaBmpFile(const std::filesystem::path& file) { return ReadAlphaBmpBytes(ReadFileBytes(file)); }

}  // namespace zova::test
