// 24-bit rows decoded into the last bytes of a 32-bit section and widened there.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "jpeg/dib_rows.h"
#include "jpeg/rows_within_section.h"

namespace zova {
namespace {

uint8_t Channel(size_t x, size_t y, size_t c) { return static_cast<uint8_t>(1 + 41 * y + 3 * x + c); }

// Every width up to 9 covers each row pad (0 to 3) and the word-at-a-time
// loop with and without a tail; one row, and several, since the 24-bit rows
// overlap the 32-bit rows they become (the last rows, and every row of the
// narrowest pictures, closely enough to be read whole first); 37 pixels
// wide, rows of both kinds.
TEST(RowsWithinSection, WidenedRowsHoldEveryPixelAndAZeroFourthByte) {
    for (size_t width : {1, 2, 3, 4, 5, 6, 7, 8, 9, 37})
        for (size_t height : {size_t{1}, size_t{2}, size_t{7}}) {
            SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
            std::vector<uint8_t> section(4 * width * height, 0xEE);
            const size_t stride = RowStride(width, 3);
            const size_t offset = OffsetOfRowsWithinSection(width, height);
            ASSERT_EQ(offset + stride * height, section.size()) << "the rows end where the section ends";
            for (size_t y = 0; y < height; ++y)
                for (size_t x = 0; x < width; ++x)
                    for (size_t c = 0; c < 3; ++c) section[offset + stride * y + 3 * x + c] = Channel(x, y, c);
            ASSERT_TRUE(WidenRowsWithinSection(section, width, height));
            for (size_t y = 0; y < height; ++y)
                for (size_t x = 0; x < width; ++x) {
                    const uint8_t* p = section.data() + 4 * (width * y + x);
                    ASSERT_TRUE(p[0] == Channel(x, y, 0) && p[1] == Channel(x, y, 1) && p[2] == Channel(x, y, 2) &&
                                p[3] == 0)
                        << "pixel " << x << "," << y;
                }
        }
}

TEST(RowsWithinSection, SectionOfAnotherSizeIsLeftAlone) {
    std::vector<uint8_t> section(4 * 3 * 2 + 4, 0xEE);
    EXPECT_FALSE(WidenRowsWithinSection(section, 3, 2));
    EXPECT_EQ(section, std::vector<uint8_t>(section.size(), 0xEE));
}

}  // namespace
}  // namespace zova
