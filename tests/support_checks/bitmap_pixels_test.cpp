// The tests' own read-back (bitmap_pixels.h) on bitmaps of few bits a pixel:
// every row where a device-independent bitmap keeps it (rows padded to 4
// bytes from the bits they hold, not from whole bytes) and the colour table
// GetDIBits gives beside the indices. A section of each depth is painted
// with a known pattern and read back at its own depth.
#include <gtest/gtest.h>

#include <vector>

#include "bitmap_pixels.h"
#include "dib_sections.h"
#include "test_support.h"
#include "zova_gdi_guards.h"

namespace zova::test {
namespace {

struct ReadBackCase {
    int bits;
    int width;
    int height;
};

// Widths whose rows end inside a byte, or whose bits fill more 4-byte units
// than their whole bytes do, with an 8-bit one beside them.
const ReadBackCase kCases[] = {
    {1, 1, 2}, {1, 3, 2}, {1, 33, 3}, {4, 1, 2}, {4, 9, 3}, {8, 5, 2},
};

uint8_t PatternIndex(int x, int y, int bits) { return static_cast<uint8_t>((x * 3 + y) % (1 << bits)); }

uint8_t IndexAt(const uint8_t* row, int x, int bits) {
    const int bit = x * bits;
    return static_cast<uint8_t>((row[bit / 8] >> (8 - bits - bit % 8)) & ((1 << bits) - 1));
}

void PutIndex(uint8_t* row, int x, int bits, uint8_t index) {
    const int bit = x * bits;
    row[bit / 8] = static_cast<uint8_t>(row[bit / 8] | index << (8 - bits - bit % 8));
}

// Paints a section of the case's depth and reads it back at that depth.
void ExpectReadBack(const ReadBackCase& c) {
    Section section;
    section.width = c.width;
    section.height = c.height;
    section.bits = c.bits;
    for (int i = 0; i < (1 << c.bits); ++i)
        section.palette.push_back(RGBQUAD{static_cast<BYTE>(i * 7), static_cast<BYTE>(255 - i), static_cast<BYTE>(i), 0});
    const BitmapObject bitmap(MakeSection(section, [&](uint8_t* rows, size_t stride) {
        for (int y = 0; y < c.height; ++y) {
            uint8_t* row = rows + stride * static_cast<size_t>(c.height - 1 - y);  // bottom row first
            for (int x = 0; x < c.width; ++x) PutIndex(row, x, c.bits, PatternIndex(x, y, c.bits));
        }
    }));
    ASSERT_TRUE(bitmap);
    const DibRows read = ReadDibRows(bitmap.get(), c.width, c.height, c.height, c.bits);
    EXPECT_EQ(read.lines, c.height);
    ASSERT_GE(read.stride * 8, static_cast<size_t>(c.width) * static_cast<size_t>(c.bits));
    ASSERT_EQ(read.stride % 4, 0u);
    ASSERT_EQ(read.bytes.size(), read.stride * static_cast<size_t>(c.height));
    for (int y = 0; y < c.height; ++y) {
        const uint8_t* row = read.bytes.data() + read.stride * static_cast<size_t>(y);
        for (int x = 0; x < c.width; ++x)
            EXPECT_EQ(IndexAt(row, x, c.bits), PatternIndex(x, y, c.bits)) << "have, want at " << x << ", " << y;
    }
    ASSERT_EQ(read.colours.size(), section.palette.size());
    for (size_t i = 0; i < section.palette.size(); ++i) {
        EXPECT_EQ(read.colours[i].rgbRed, section.palette[i].rgbRed) << "entry " << i;
        EXPECT_EQ(read.colours[i].rgbGreen, section.palette[i].rgbGreen) << "entry " << i;
        EXPECT_EQ(read.colours[i].rgbBlue, section.palette[i].rgbBlue) << "entry " << i;
    }
}

class BitmapPixelsTest : public GdiLeakCheck {};

TEST_F(BitmapPixelsTest, FewBitsAPixelReadBackEveryRowAndTheColourTable) {
    for (const ReadBackCase& c : kCases) {
        SCOPED_TRACE(::testing::Message() << c.bits << " bits, " << c.width << " x " << c.height);
        ExpectReadBack(c);
    }
}

}  // namespace
}  // namespace zova::test
