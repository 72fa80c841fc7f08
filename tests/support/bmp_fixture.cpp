/*
 * Builds BMP images byte by byte in memory from a fixture description. PixelRows packs the pixel
 * values into padded rows; MakePackedDib puts the header, any masks and the colour table in front
 * of them, and MakeBmpFile adds the 14-byte file header. The run-length pair follows the same two
 * steps, but copies its stream unencoded and unchecked. Pixel data comes last in both layouts, and
 * the file headers rely on that to work out where it starts.
 */
#include "bmp_fixture.h"

#include <cstring>

#include "little_endian_writes.h"

namespace zova::test {
namespace {

bool UsesBitFields(const BmpFixture& f) {
    return (f.bitsPerPixel == 16 || f.bitsPerPixel == 32) && (f.redMask | f.greenMask | f.blueMask) != 0;
}

std::vector<uint8_t> PixelRows(const BmpFixture& f) {
    // Rounds the row up to whole 32-bit units: 3 pixels at 24 bits are 72 bits, (72 + 31) / 32 = 3
    // units, so 12 bytes.
    const size_t stride = ((static_cast<size_t>(f.width) * f.bitsPerPixel + 31) / 32) * 4;
    std::vector<uint8_t> rows(stride * static_cast<size_t>(f.height), 0);
    for (int y = 0; y < f.height; ++y) {
        // Fixture pixels start at the top row, but a BMP with positive height stores the bottom
        // row first: at height 3, y = 0 lands in file row 2.
        const int fileRow = f.topDown ? y : f.height - 1 - y;
        uint8_t* row = rows.data() + stride * static_cast<size_t>(fileRow);
        for (int x = 0; x < f.width; ++x) {
            // Needs at least width * height values in `pixels`; the count is not checked here.
            const uint32_t v = f.pixels[static_cast<size_t>(y) * f.width + x];
            switch (f.bitsPerPixel) {
            // The leftmost pixel takes the highest bit, so x = 0 shifts by 7 and x = 7 by 0.
            // OR-ing works because the rows start zeroed.
            case 1: row[x / 8] |= static_cast<uint8_t>((v & 1) << (7 - x % 8)); break;
            case 4: row[x / 2] |= static_cast<uint8_t>((v & 15) << (x % 2 ? 0 : 4)); break;
            case 8: row[x] = static_cast<uint8_t>(v); break;
            case 16: row[2 * x] = static_cast<uint8_t>(v); row[2 * x + 1] = static_cast<uint8_t>(v >> 8); break;
            case 24:
                row[3 * x] = static_cast<uint8_t>(v);
                row[3 * x + 1] = static_cast<uint8_t>(v >> 8);
                row[3 * x + 2] = static_cast<uint8_t>(v >> 16);
                break;
            case 32: std::memcpy(row + 4 * x, &v, 4); break;
            }
        }
    }
    return rows;
}

}  // namespace

std::vector<uint8_t> MakePackedDib(const BmpFixture& f) {
    std::vector<uint8_t> out;
    const bool bitFields = UsesBitFields(f);
    const std::vector<uint8_t> rows = PixelRows(f);
    // The 12-byte header holds 16-bit sizes and has no compression field or masks, and its colour
    // table entries are three bytes instead of four.
    if (f.headerSize == 12) {
        Append32(out, 12);
        Append16(out, static_cast<uint32_t>(f.width));
        Append16(out, static_cast<uint32_t>(f.height));
        Append16(out, 1);
        Append16(out, static_cast<uint32_t>(f.bitsPerPixel));
        for (const RGBQUAD& c : f.palette) {
            out.push_back(c.rgbBlue);
            out.push_back(c.rgbGreen);
            out.push_back(c.rgbRed);
        }
    } else {
        Append32(out, static_cast<uint32_t>(f.headerSize));
        Append32(out, static_cast<uint32_t>(f.width));
        Append32(out, static_cast<uint32_t>(f.topDown ? -f.height : f.height));
        Append16(out, 1);
        Append16(out, static_cast<uint32_t>(f.bitsPerPixel));
        Append32(out, bitFields ? BI_BITFIELDS : BI_RGB);
        Append32(out, static_cast<uint32_t>(rows.size()));
        Append32(out, 2835);
        Append32(out, 2835);
        Append32(out, static_cast<uint32_t>(f.palette.size()));
        Append32(out, 0);
        // In headers over 52 bytes the zero fill below sets the remaining fields, including the
        // alpha mask.
        if (f.headerSize >= 52) {
            // Masks inside the header (52 and larger); 40-byte headers put them after.
            Append32(out, f.redMask);
            Append32(out, f.greenMask);
            Append32(out, f.blueMask);
        }
        while (out.size() < static_cast<size_t>(f.headerSize)) out.push_back(0);
        // These 12 bytes lie outside biSize, between header and colour table, and push the pixel
        // data back by as much.
        if (f.headerSize == 40 && bitFields) {
            Append32(out, f.redMask);
            Append32(out, f.greenMask);
            Append32(out, f.blueMask);
        }
        for (const RGBQUAD& c : f.palette) {
            out.push_back(c.rgbBlue);
            out.push_back(c.rgbGreen);
            out.push_back(c.rgbRed);
            out.push_back(0);
        }
    }
    out.insert(out.end(), rows.begin(), rows.end());
    return out;
}

std::vector<uint8_t> MakeBmpFile(const BmpFixture& f) {
    const std::vector<uint8_t> dib = MakePackedDib(f);
    const size_t pixelBytes = PixelRows(f).size();
    std::vector<uint8_t> out;
    out.push_back('B');
    out.push_back('M');
    Append32(out, static_cast<uint32_t>(14 + dib.size()));
    Append32(out, 0);
    // Offset of the pixel data from the start of the file. A 2x2 image at 24 bits with a 40-byte
    // header has 16 bytes of rows and a 56-byte DIB: 14 + 56 - 16 = 54.
    Append32(out, static_cast<uint32_t>(14 + dib.size() - pixelBytes));
    out.insert(out.end(), dib.begin(), dib.end());
    return out;
}

std::vector<uint8_t> MakeRlePackedDib(const RleBmpFixture& f) {
    std::vector<uint8_t> out;
    Append32(out, 40);
    Append32(out, static_cast<uint32_t>(f.width));
    Append32(out, static_cast<uint32_t>(f.height));
    Append16(out, 1);
    Append16(out, static_cast<uint32_t>(f.bitsPerPixel));
    Append32(out, f.bitsPerPixel == 4 ? BI_RLE4 : BI_RLE8);
    // The encoded length can't be derived from width and height, so a zero here leaves the reader
    // to find the end of the stream by itself.
    Append32(out, f.storeImageSize ? static_cast<uint32_t>(f.stream.size()) : 0);
    Append32(out, 2835);
    Append32(out, 2835);
    Append32(out, static_cast<uint32_t>(f.palette.size()));
    Append32(out, 0);
    for (const RGBQUAD& c : f.palette) {
        out.push_back(c.rgbBlue);
        out.push_back(c.rgbGreen);
        out.push_back(c.rgbRed);
        out.push_back(0);
    }
    out.insert(out.end(), f.stream.begin(), f.stream.end());
    return out;
}

std::vector<uint8_t> MakeRleBmpFile(const RleBmpFixture& f) {
    const std::vector<uint8_t> dib = MakeRlePackedDib(f);
    std::vector<uint8_t> out;
    out.push_back('B');
    out.push_back('M');
    Append32(out, static_cast<uint32_t>(14 + dib.size()));
    Append32(out, 0);
    // With 256 palette entries the stream starts at 14 + 40 + 1024 = 1078, whatever its length.
    Append32(out, static_cast<uint32_t>(14 + dib.size() - f.stream.size()));
    out.insert(out.end(), dib.begin(), dib.end());
    return out;
}

}  // namespace zova::test
