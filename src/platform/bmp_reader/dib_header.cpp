#include "bmp_reader/dib_header.h"

#include <algorithm>

#include "bmp_reader/decoded_image.h"

namespace zova::platform {
namespace {

constexpr uint32_t kCoreHeaderSize = 12;      // BITMAPCOREHEADER (OS/2 1.x)
constexpr uint32_t kInfoHeaderSize = 40;      // BITMAPINFOHEADER
constexpr uint32_t kMasksHeaderSize = 52;     // with red, green and blue masks
constexpr uint32_t kAlphaMaskHeaderSize = 56; // and an alpha mask
constexpr uint32_t kV4HeaderSize = 108;       // BITMAPV4HEADER
constexpr uint32_t kV5HeaderSize = 124;       // BITMAPV5HEADER

bool KnownHeaderSize(uint32_t size) {
    return size == kCoreHeaderSize || size == kInfoHeaderSize || size == kMasksHeaderSize ||
           size == kAlphaMaskHeaderSize || size == kV4HeaderSize || size == kV5HeaderSize;
}

// BITMAPCOREHEADER, 12 bytes:
//   offset size field
//   0      4    bcSize (12)
//   4      2    bcWidth, unsigned
//   6      2    bcHeight, unsigned, always bottom row first
//   8      2    bcPlanes
//   10     2    bcBitCount: 1, 4, 8 or 24; never compressed
bool ReadCoreHeader(ByteCursor& cursor, DibHeader& header) {
    uint16_t width = 0, height = 0, planes = 0, bitCount = 0;
    if (!cursor.ReadU16(width) || !cursor.ReadU16(height) || !cursor.ReadU16(planes) || !cursor.ReadU16(bitCount))
        return false;
    if (width == 0 || height == 0) return false;
    if (bitCount != 1 && bitCount != 4 && bitCount != 8 && bitCount != 24) return false;
    header.width = width;
    header.height = height;
    header.bitCount = bitCount;
    header.encoding = PixelEncoding::Rgb;
    return true;
}

// BITMAPINFOHEADER and its successors:
//   offset size field
//   0      4    biSize (40, 52, 56, 108 or 124)
//   4      4    biWidth, signed, > 0
//   8      4    biHeight, signed: > 0 bottom row first, < 0 top row first
//   12     2    biPlanes
//   14     2    biBitCount: 1, 4, 8, 16, 24 or 32
//   16     4    biCompression: BI_RGB, BI_RLE8 (8 bits), BI_RLE4 (4 bits), BI_BITFIELDS (16, 32 bits)
//   20     4    biSizeImage
//   24     8    biXPelsPerMeter, biYPelsPerMeter (not used)
//   32     4    biClrUsed: colour table entries, 0 for the depth's full table
//   36     4    biClrImportant (not used)
//   40     12   red, green, blue masks (headers of 52 bytes and more)
//   52     4    alpha mask (56 and more; not used: the bitmaps made have no alpha)
//   56     ...  colour space, end points, gamma (108), intent and profile (124): not used
bool ReadInfoHeader(ByteCursor& cursor, uint32_t headerSize, DibHeader& header) {
    int32_t width = 0, height = 0;
    uint16_t planes = 0, bitCount = 0;
    uint32_t compression = 0, imageSize = 0, coloursUsed = 0, unused = 0;
    if (!cursor.ReadI32(width) || !cursor.ReadI32(height) || !cursor.ReadU16(planes) || !cursor.ReadU16(bitCount) ||
        !cursor.ReadU32(compression) || !cursor.ReadU32(imageSize) || !cursor.ReadU32(unused) ||
        !cursor.ReadU32(unused) || !cursor.ReadU32(coloursUsed) || !cursor.ReadU32(unused))
        return false;
    if (headerSize >= kMasksHeaderSize) {
        if (!cursor.ReadU32(header.masks[0]) || !cursor.ReadU32(header.masks[1]) || !cursor.ReadU32(header.masks[2]))
            return false;
    }
    // The rest of the larger headers carries nothing the bitmap needs.
    if (!cursor.Skip(headerSize - (headerSize >= kMasksHeaderSize ? kMasksHeaderSize : kInfoHeaderSize)))
        return false;

    // INT32_MIN has no positive counterpart; the size limits reject it anyway.
    if (width <= 0 || height == 0 || height == INT32_MIN) return false;
    header.width = width;
    header.topDown = height < 0;
    header.height = height < 0 ? -height : height;
    header.bitCount = bitCount;
    header.imageSize = imageSize;
    header.coloursUsed = coloursUsed;
    switch (compression) {
    case BI_RGB:
        if (bitCount != 1 && bitCount != 4 && bitCount != 8 && bitCount != 16 && bitCount != 24 && bitCount != 32)
            return false;
        header.encoding = PixelEncoding::Rgb;
        break;
    case BI_BITFIELDS:
        if (bitCount != 16 && bitCount != 32) return false;
        header.encoding = PixelEncoding::BitFields;
        break;
    case BI_RLE8:
        if (bitCount != 8) return false;
        header.encoding = PixelEncoding::Rle8;
        break;
    case BI_RLE4:
        if (bitCount != 4) return false;
        header.encoding = PixelEncoding::Rle4;
        break;
    default:
        return false;  // BI_JPEG, BI_PNG and unknown methods
    }
    // Run-length streams are laid out bottom row first; Windows refuses them top-down.
    const bool runLength = header.encoding == PixelEncoding::Rle8 || header.encoding == PixelEncoding::Rle4;
    if (runLength && header.topDown) return false;
    // A table may be longer than any index reaches (a palette hint for a
    // 24-bit picture, say); Windows loads such files, and so does this layer.
    return true;
}

}  // namespace

bool ReadDibHeader(ByteCursor& cursor, DibHeader& header) {
    header = DibHeader{};
    if (!cursor.ReadU32(header.headerSize) || !KnownHeaderSize(header.headerSize)) return false;
    const bool read = header.headerSize == kCoreHeaderSize ? ReadCoreHeader(cursor, header)
                                                           : ReadInfoHeader(cursor, header.headerSize, header);
    // Refused here already, before anything is sized from them.
    return read && ImageSizeAllowed(header.width, header.height);
}

bool ReadMasksAndColourTable(ByteCursor& cursor, DibHeader& header, ColourTable& table) {
    if (header.encoding == PixelEncoding::BitFields && header.headerSize == kInfoHeaderSize) {
        if (!cursor.ReadU32(header.masks[0]) || !cursor.ReadU32(header.masks[1]) || !cursor.ReadU32(header.masks[2]))
            return false;
    }
    // Palette depths have a full table unless biClrUsed says fewer; the other
    // depths may carry a table too (a hint for palette devices), which is
    // skipped, as are entries beyond the 256 that an 8-bit index reaches.
    size_t entries = header.coloursUsed;
    if (entries == 0 && header.bitCount <= 8) entries = size_t{1} << header.bitCount;
    const bool core = header.headerSize == kCoreHeaderSize;
    const size_t entrySize = core ? 3 : 4;
    const size_t kept = header.bitCount <= 8 ? std::min(entries, kMaxColourEntries) : 0;
    table.count = kept;
    for (size_t i = 0; i < kept; ++i) {
        uint8_t blue = 0, green = 0, red = 0, reserved = 0;
        if (!cursor.ReadU8(blue) || !cursor.ReadU8(green) || !cursor.ReadU8(red)) return false;
        if (!core && !cursor.ReadU8(reserved)) return false;
        table.entries[i] = RGBQUAD{blue, green, red, 0};
    }
    // entries < 2^32 and entrySize <= 4: the product fits in 64 bits.
    const uint64_t skipped = static_cast<uint64_t>(entries - kept) * entrySize;
    return skipped <= cursor.remaining() && cursor.Skip(static_cast<size_t>(skipped));
}

std::array<uint32_t, 3> EffectiveMasks(const DibHeader& header) {
    if (header.encoding == PixelEncoding::BitFields) return header.masks;
    if (header.bitCount == 16) return {0x7C00, 0x03E0, 0x001F};
    return {0x00FF0000, 0x0000FF00, 0x000000FF};
}

}  // namespace zova::platform
