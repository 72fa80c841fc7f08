// The save's pixel converters and row sizes, called directly.
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "jpeg/dib_rows.h"
#include "jpeg/pixel_converters.h"

namespace zova {
namespace {

// Checks the row arithmetic and the conversions to 24-bit rows against byte values worked out in
// advance. Case tables pin RowPad, RowStride and PixelBufferBytes first; Widen16 then uses RowPad
// itself to lay out the little-endian rows it hands to Convert16To24. Destinations of the 16-bit
// conversion start out filled with a marker byte, so a write into a pad or past the given span
// shows. The 32-bit conversion works inside one buffer and is compared with a copy taken
// beforehand or with literal bytes.
struct RowCase {
    size_t width;
    size_t pad24;
    size_t stride24;
    size_t pad16;
};

TEST(DibRows, PadsAndStridesOf24And16BitRows) {
    // Rows are rounded up to a multiple of four bytes. Width 5 at 3 bytes is 15 + 1 = 16, and at 2
    // bytes it is 10 + 2 = 12, so a 16-bit pad is 0 or 2.
    const RowCase cases[] = {
        {1, 1, 4, 2}, {2, 2, 8, 0}, {3, 3, 12, 2}, {4, 0, 12, 0}, {5, 1, 16, 2}, {6, 2, 20, 0},
    };
    for (const RowCase& c : cases) {
        EXPECT_EQ(RowPad(c.width, 3), c.pad24) << "width " << c.width;
        EXPECT_EQ(RowStride(c.width, 3), c.stride24) << "width " << c.width;
        EXPECT_EQ(RowPad(c.width, 2), c.pad16) << "width " << c.width;
        EXPECT_EQ(RowPad(c.width, 4), 0u) << "width " << c.width;
    }
    // Five 3-byte pixels make a 16-byte stride, and three such rows make 48 bytes, the last row's
    // pad included.
    EXPECT_EQ(PixelBufferBytes(5, 3, 3), 48u);
}

TEST(DibRows, BufferSizesBeyondThirtyTwoBitsAreRefused) {
    // 21858 pixels of 3 bytes make a 65576-byte stride; 65500 rows of it would
    // wrap a 32-bit size to 260704 bytes.
    EXPECT_EQ(PixelBufferBytes(21858, 3, 65500), 0u);
    // The widest stride that still fits at this height: 21846 * 3 = 65538 rounds up to 65540, and
    // 65540 * 65500 = 4292870000 stays below 4294967296.
    EXPECT_EQ(PixelBufferBytes(21846, 3, 65500), size_t{65540} * 65500);
    EXPECT_EQ(PixelBufferBytes(65535, 4, 65535), 0u);
    // An empty picture also gives 0, so a caller sees the same result for nothing to store and for
    // a size that is refused.
    EXPECT_EQ(PixelBufferBytes(0, 3, 10), 0u);
    EXPECT_EQ(PixelBufferBytes(10, 3, 0), 0u);
    // A 65536-byte stride times 65535 rows is 65536 bytes short of 4 GB, so it is still accepted.
    EXPECT_EQ(PixelBufferBytes(16384, 4, 65535), size_t{16384} * 4 * 65535);
}

struct Pixel16Case {
    ColourMasks masks;
    uint16_t value;
    // Declared in the order the bytes have in a 24-bit pixel, so the table rows read blue, green,
    // red although the masks are listed red first.
    uint8_t blue, green, red;
};

// Builds padded 16-bit rows from the values and converts them. The number of values must be a
// multiple of the width, or the last row goes without its pad.
std::vector<uint8_t> Widen16(const std::vector<uint16_t>& values, size_t width, const ColourMasks& masks,
                             size_t destinationBytes) {
    const size_t sourcePad = RowPad(width, 2);
    std::vector<uint8_t> source;
    for (size_t i = 0; i < values.size(); ++i) {
        source.push_back(static_cast<uint8_t>(values[i]));
        source.push_back(static_cast<uint8_t>(values[i] >> 8));
        // 0xEE fills the source pads, so a converter that fails to skip them turns marker bytes
        // into pixels and shifts all that follows.
        if ((i + 1) % width == 0) source.insert(source.end(), sourcePad, 0xEE);
    }
    std::vector<uint8_t> destination(destinationBytes, 0xAA);
    Convert16To24(source, destination, width, sourcePad, RowPad(width, 3), masks);
    return destination;
}

TEST(Convert16To24, TabledLayoutsKeepTheirFixedArithmetic) {
    const ColourMasks r5g6b5{0xF800, 0x07E0, 0x001F};
    const ColourMasks r6g5b5{0xFC00, 0x03E0, 0x001F};
    const ColourMasks r5g5b6{0xF800, 0x07C0, 0x003F};
    // Channels widen by repeating their top bits below. In 0x8410 as 5-6-5, blue is 16 and gives
    // 16 << 3 | 16 >> 2 = 0x84, while green is 32 and gives 32 << 2 | 32 >> 4 = 0x82.
    const Pixel16Case cases[] = {
        {r5g6b5, 0xFFFF, 0xFF, 0xFF, 0xFF},
        {r5g6b5, 0xF800, 0x00, 0x00, 0xFF},
        {r5g6b5, 0x8410, 0x84, 0x82, 0x84},
        {r5g6b5, 0x7BEF, 0x7B, 0x7D, 0x7B},
        {r5g6b5, 0x07E0, 0x00, 0xFF, 0x00},
        {r5g6b5, 0x001F, 0xFF, 0x00, 0x00},
        {r5g6b5, 0x0000, 0x00, 0x00, 0x00},
        {r6g5b5, 0xFC00, 0x00, 0x00, 0xFF},
        {r6g5b5, 0x8410, 0x84, 0x00, 0x86},
        {r6g5b5, 0x03E0, 0x00, 0xFF, 0x00},
        {r5g5b6, 0x003F, 0xFF, 0x00, 0x00},
        {r5g5b6, 0x8410, 0x41, 0x84, 0x84},
        {r5g5b6, 0x07C0, 0x00, 0xFF, 0x00},
    };
    for (const Pixel16Case& c : cases) {
        const std::vector<uint8_t> out = Widen16({c.value}, 1, c.masks, 4);
        EXPECT_EQ(out[0], c.blue) << std::hex << "value 0x" << c.value << " red mask 0x" << c.masks.red;
        EXPECT_EQ(out[1], c.green) << std::hex << "value 0x" << c.value << " red mask 0x" << c.masks.red;
        EXPECT_EQ(out[2], c.red) << std::hex << "value 0x" << c.value << " red mask 0x" << c.masks.red;
        EXPECT_EQ(out[3], 0xAA) << "the pad byte is not written";
    }
}

TEST(Convert16To24, OtherMasksAreReadChannelByChannel) {
    const ColourMasks r4g4b4{0x0F00, 0x00F0, 0x000F};
    const ColourMasks b5g6r5{0x001F, 0x07E0, 0xF800};  // red in the low bits
    // The same widening applies to masks of any position: in 0x0A5C the 4-bit channels A, 5 and C
    // double to 0xAA, 0x55 and 0xCC. A mask of zero yields 0 for its channel.
    const Pixel16Case cases[] = {
        // 5-5-5, the layout of 16-bit pixels without bit fields.
        {kMasks555, 0x7FFF, 0xFF, 0xFF, 0xFF},
        {kMasks555, 0x7C00, 0x00, 0x00, 0xFF},
        {kMasks555, 0x03E0, 0x00, 0xFF, 0x00},
        {kMasks555, 0x001F, 0xFF, 0x00, 0x00},
        {kMasks555, 0x4210, 0x84, 0x84, 0x84},  // 10000b in each channel
        {kMasks555, 0x8000, 0x00, 0x00, 0x00},  // the unused top bit is ignored
        {kMasks555, 0x2D6B, 0x5A, 0x5A, 0x5A},  // 01011b in each channel
        {r4g4b4, 0x0F00, 0x00, 0x00, 0xFF},
        {r4g4b4, 0x0A5C, 0xCC, 0x55, 0xAA},
        {b5g6r5, 0x001F, 0x00, 0x00, 0xFF},
        {b5g6r5, 0xF800, 0xFF, 0x00, 0x00},
        {ColourMasks{0, 0, 0}, 0xFFFF, 0x00, 0x00, 0x00},
    };
    for (const Pixel16Case& c : cases) {
        const std::vector<uint8_t> out = Widen16({c.value}, 1, c.masks, 4);
        EXPECT_EQ(out[0], c.blue) << std::hex << "value 0x" << c.value << " red mask 0x" << c.masks.red;
        EXPECT_EQ(out[1], c.green) << std::hex << "value 0x" << c.value << " red mask 0x" << c.masks.red;
        EXPECT_EQ(out[2], c.red) << std::hex << "value 0x" << c.value << " red mask 0x" << c.masks.red;
    }
}

TEST(Convert16To24, RowsSkipBothPads) {
    // Three pixels a row: 8-byte source rows (2 pad), 12-byte destination rows (3 pad).
    const std::vector<uint16_t> values{0x7C00, 0x03E0, 0x001F, 0x0000, 0x7FFF, 0x4210};
    const std::vector<uint8_t> out = Widen16(values, 3, kMasks555, 24);
    const std::vector<uint8_t> want{
        0x00, 0x00, 0xFF, 0x00, 0xFF, 0x00, 0xFF, 0x00, 0x00, 0xAA, 0xAA, 0xAA,
        0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0x84, 0x84, 0x84, 0xAA, 0xAA, 0xAA,
    };
    EXPECT_EQ(out, want);
}

TEST(Convert16To24, StopsAtTheEndOfAShortDestination) {
    std::vector<uint8_t> source{0xFF, 0x7F, 0xFF, 0x7F, 0xFF, 0x7F, 0xFF, 0x7F};
    std::vector<uint8_t> destination(7, 0x11);  // room for two pixels and one byte
    // The span ends after two of the row's four pixels; the seventh byte lies outside it and must
    // keep 0x11.
    Convert16To24(source, std::span<uint8_t>(destination.data(), 6), 4, 0, 0, kMasks555);
    EXPECT_EQ(destination, (std::vector<uint8_t>{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x11}));
}

TEST(Convert32To24, NarrowsInPlaceRowByRow) {
    struct Case {
        size_t width;
        size_t rows;
    };
    // Up to width 3 the narrowed stride equals the 32-bit one, so rows stay where they start. From
    // width 4 on, later rows move towards the front: at 37 from 148 bytes apart to 112.
    for (const Case c : {Case{1, 3}, Case{2, 2}, Case{3, 2}, Case{4, 1}, Case{5, 3}, Case{37, 2}}) {
        std::vector<uint8_t> buffer;
        for (size_t i = 0; i < c.width * c.rows; ++i) {
            // Colour bytes count up through the buffer and end at 221 for the 74 pixels of the
            // largest case, so no two are equal and a misplaced byte shows.
            const uint8_t n = static_cast<uint8_t>(i * 3);
            buffer.insert(buffer.end(), {n, static_cast<uint8_t>(n + 1), static_cast<uint8_t>(n + 2), 0xDD});
        }
        // The conversion overwrites its own input, so the expected bytes have to be saved first.
        const std::vector<uint8_t> original = buffer;
        const size_t pad = RowPad(c.width, 3);
        Convert32To24(buffer, c.width, 0, pad);
        for (size_t y = 0; y < c.rows; ++y)
            for (size_t x = 0; x < c.width; ++x)
                for (size_t k = 0; k < 3; ++k)
                    EXPECT_EQ(buffer[y * RowStride(c.width, 3) + 3 * x + k], original[(y * c.width + x) * 4 + k])
                        << "width " << c.width << " pixel " << x << "," << y;
    }
}

TEST(Convert32To24, TwoByTwoLeavesTwoRowsOfSixBytesAndTwoPadBytes) {
    std::vector<uint8_t> buffer{1, 2, 3, 0xF0, 4, 5, 6, 0xF1, 7, 8, 9, 0xF2, 10, 11, 12, 0xF3};
    Convert32To24(buffer, 2, 0, 2);
    // Pad bytes are skipped, not written: they keep what the buffer held.
    EXPECT_EQ(buffer, (std::vector<uint8_t>{1, 2, 3, 4, 5, 6, 6, 0xF1, 7, 8, 9, 10, 11, 12, 12, 0xF3}));
}

}  // namespace
}  // namespace zova
