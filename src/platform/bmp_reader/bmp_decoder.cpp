#include "bmp_reader/bmp_decoder.h"

#include "bmp_reader/dib_header.h"
#include "bmp_reader/pixel_rows.h"
#include "bmp_reader/rle_expander.h"
#include "zova_byte_cursor.h"

namespace zova::platform {
namespace {

constexpr uint16_t kBitmapFileSignature = 0x4D42;  // "BM"
constexpr size_t kFileHeaderSize = 14;

}  // namespace

bool DecodeDib(std::span<const uint8_t> dib, std::optional<size_t> pixelOffset, DecodedImage& image) {
    image = DecodedImage{};
    ByteCursor cursor(dib);
    DibHeader header;
    ColourTable table;
    if (!ReadDibHeader(cursor, header)) return false;
    const size_t headerEnd = cursor.offset();
    if (!ReadMasksAndColourTable(cursor, header, table)) return false;

    // A file names where its pixels are. Pixels may start inside the colour
    // table (some writers store fewer entries than the header claims) but not
    // inside the header itself.
    size_t pixelStart = cursor.offset();
    if (pixelOffset) {
        if (*pixelOffset < headerEnd || *pixelOffset > dib.size()) return false;
        pixelStart = *pixelOffset;
    }
    std::span<const uint8_t> pixels = dib.subspan(pixelStart);

    // Whatever the data cannot hold is refused before the image is allocated:
    // a header of a few bytes can declare a picture of hundreds of megabytes.
    bool decoded = false;
    if (header.encoding == PixelEncoding::Rle8 || header.encoding == PixelEncoding::Rle4) {
        // biSizeImage, when given, is the stream's length and must be there in full.
        if (header.imageSize != 0) {
            if (header.imageSize > pixels.size()) return false;
            pixels = pixels.first(header.imageSize);
        }
        // Named decision, HeaderBoundsRunLengthArea: an end-of-bitmap or delta
        // code rightly leaves any number of pixels at colour table entry 0, so
        // the stream's length bounds nothing and only the header limits apply.
        if (!AllocateImage(header.width, header.height, table.At(0), image)) return false;
        decoded = ExpandRunLengthPixels(pixels, header, table, image);
    } else {
        if (!StoredRowsPresent(pixels.size(), header)) return false;
        if (!AllocateImage(header.width, header.height, RGBQUAD{0, 0, 0, 0}, image)) return false;
        decoded = ConvertStoredRows(pixels, header, table, image);
    }
    if (!decoded) {
        image = DecodedImage{};
        return false;
    }
    const auto is = [](RGBQUAD entry, uint8_t level) {
        return entry.rgbRed == level && entry.rgbGreen == level && entry.rgbBlue == level;
    };
    image.blackAndWhite = header.bitCount == 1 && table.count >= 2 && is(table.entries[0], 0) && is(table.entries[1], 255);
    return true;
}

bool LooksLikeBmpFile(std::span<const uint8_t> bytes) {
    ByteCursor cursor(bytes);
    uint16_t signature = 0;
    return cursor.ReadU16(signature) && signature == kBitmapFileSignature;
}

// BITMAPFILEHEADER, 14 bytes:
//   offset size field
//   0      2    bfType, "BM"
//   2      4    bfSize (not used: writers disagree on it; the data's own length counts)
//   6      4    bfReserved1, bfReserved2
//   10     4    bfOffBits: where the pixels start, from the start of the file
bool DecodeBmpFile(std::span<const uint8_t> file, DecodedImage& image) {
    ByteCursor cursor(file);
    uint16_t signature = 0;
    uint32_t fileSize = 0, reserved = 0, pixelOffset = 0;
    if (!cursor.ReadU16(signature) || signature != kBitmapFileSignature || !cursor.ReadU32(fileSize) ||
        !cursor.ReadU32(reserved) || !cursor.ReadU32(pixelOffset))
        return false;
    // A zero offset is written by some tools that mean "right after the
    // colour table", the packed layout; any other offset must lie behind the
    // file header.
    std::optional<size_t> offsetInDib;
    if (pixelOffset != 0) {
        if (pixelOffset < kFileHeaderSize) return false;
        offsetInDib = pixelOffset - kFileHeaderSize;
    }
    return DecodeDib(file.subspan(kFileHeaderSize), offsetInDib, image);
}

bool DecodePackedDib(std::span<const uint8_t> dib, DecodedImage& image) {
    return DecodeDib(dib, std::nullopt, image);
}

}  // namespace zova::platform
