/*
 * Turns uncompressed DIB rows into pixels of the decoded image, one stored row at a time.
 * ConvertStoredRows first checks that the span holds every row, since the row converters index it
 * without bounds checks of their own. It then builds the channel fields once, maps each stored row
 * to its image row and picks a converter by bit depth: palette lookup up to 8 bits, a direct copy
 * at 24, masked fields otherwise.
 */
#include "bmp_reader/pixel_rows.h"

#include <bit>

#include "zova_dib_geometry.h"

namespace zova::platform {
namespace {

// One colour channel of a bit-field pixel: where its bits lie and how many.
struct ChannelField {
    uint32_t mask = 0;
    int shift = 0;
    int bits = 0;
};

// Mask 0x07E0 gives shift 5 and 6 bits. An empty mask returns early with 0 bits, because its shift
// would be 32, which is undefined for a 32-bit value.
ChannelField MakeField(uint32_t mask) {
    ChannelField field;
    if (mask == 0) return field;
    field.mask = mask;
    field.shift = std::countr_zero(mask);
    field.bits = std::bit_width(mask >> field.shift);
    return field;
}

// A channel widened to 8 bits by repeating its bits from the top (5 bits
// abcde give abcdeabc), so that full intensity stays 255 and zero stays 0;
// wider channels keep their top 8 bits.
uint8_t ChannelValue(uint32_t pixel, const ChannelField& field) {
    // Without this return the loop below would never end, as its step would be 0.
    if (field.bits == 0) return 0;
    const uint32_t value = (pixel & field.mask) >> field.shift;
    if (field.bits >= 8) return static_cast<uint8_t>(value >> (field.bits - 8));
    uint32_t widened = 0;
    // For 5 bits the positions are 3 and then -2, which gives value << 3 | value >> 2.
    for (int position = 8 - field.bits; position > -field.bits; position -= field.bits)
        widened |= position >= 0 ? value << position : value >> -position;
    return static_cast<uint8_t>(widened);
}

void ConvertPaletteRow(const uint8_t* row, int width, int bitCount, const ColourTable& table, DecodedImage& image,
                       int y) {
    const int perByte = 8 / bitCount;
    const unsigned valueMask = (1u << bitCount) - 1;
    for (int x = 0; x < width; ++x) {
        const uint8_t byte = row[x / perByte];
        // The leftmost pixel sits in the highest bits: at 4 bits, x = 0 shifts by 4 and x = 1 by
        // 0.
        const int shift = 8 - bitCount * (x % perByte + 1);
        image.Put(x, y, table.At((byte >> shift) & valueMask));
    }
}

void ConvertFieldRow(const uint8_t* row, int width, int bitCount, const ChannelField (&fields)[3],
                     DecodedImage& image, int y) {
    for (int x = 0; x < width; ++x) {
        uint32_t pixel = 0;
        if (bitCount == 16) {
            const uint8_t* p = row + 2 * static_cast<size_t>(x);
            pixel = static_cast<uint32_t>(p[0] | (p[1] << 8));
        } else {
            const uint8_t* p = row + 4 * static_cast<size_t>(x);
            // Each byte is widened before its shift, since a top byte of 0x80 or more shifted by
            // 24 would not fit an int.
            pixel = static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
                    (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
        }
        // The fields are held red, green, blue, while RGBQUAD starts with blue.
        image.Put(x, y, RGBQUAD{ChannelValue(pixel, fields[2]), ChannelValue(pixel, fields[1]),
                                ChannelValue(pixel, fields[0]), 0});
    }
}

// Bytes of one stored row. Within the header limits it fits a size_t.
size_t StoredRowBytes(int width, int bitCount) { return static_cast<size_t>(DibStride(width, bitCount)); }

}  // namespace

bool StoredRowsPresent(size_t available, const DibHeader& header) {
    // Dividing avoids the overflow that multiplying row size by height could cause.
    return available / StoredRowBytes(header.width, header.bitCount) >= static_cast<size_t>(header.height);
}

bool ConvertStoredRows(std::span<const uint8_t> pixels, const DibHeader& header, const ColourTable& table,
                       DecodedImage& image) {
    if (!StoredRowsPresent(pixels.size(), header)) return false;
    const size_t rowBytes = StoredRowBytes(header.width, header.bitCount);

    const std::array<uint32_t, 3> masks = EffectiveMasks(header);
    const ChannelField fields[3] = {MakeField(masks[0]), MakeField(masks[1]), MakeField(masks[2])};
    for (int stored = 0; stored < header.height; ++stored) {
        const uint8_t* row = pixels.data() + rowBytes * static_cast<size_t>(stored);
        // In a bottom-up picture of height 3, stored row 0 lands on y = 2.
        const int y = header.topDown ? stored : header.height - 1 - stored;
        switch (header.bitCount) {
        case 1:
        case 4:
        case 8: ConvertPaletteRow(row, header.width, header.bitCount, table, image, y); break;
        case 24:
            for (int x = 0; x < header.width; ++x) {
                const uint8_t* p = row + 3 * static_cast<size_t>(x);
                image.Put(x, y, RGBQUAD{p[0], p[1], p[2], 0});
            }
            break;
        default: ConvertFieldRow(row, header.width, header.bitCount, fields, image, y); break;
        }
    }
    return true;
}

}  // namespace zova::platform
