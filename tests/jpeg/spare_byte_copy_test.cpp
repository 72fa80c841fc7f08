// The copy of four-byte pixels out of the codec's band: every width, whole
// vector steps and the pixels left over, gives the colours and a 0 fourth byte
// and writes nothing beyond the row.
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "spare_byte_copy.h"

namespace zova::test {
namespace {

constexpr size_t kGuardBytes = 64;
constexpr uint8_t kGuard = 0xCD;

TEST(SpareByteCopy, ColoursCopiedSpareByteZeroNothingWrittenBeyond) {
    // Around the vector steps of 8 and 16 pixels, and a row of several steps.
    for (const size_t width : {0u, 1u, 3u, 7u, 8u, 9u, 15u, 16u, 17u, 31u, 32u, 33u, 47u, 227u}) {
        // Offsets of the rows as the band and a bitmap's rows lie: none aligned alike.
        std::vector<uint8_t> from(4 * width + 8), to(4 * width + kGuardBytes + 4, kGuard);
        for (size_t i = 0; i < from.size(); ++i) from[i] = static_cast<uint8_t>(i * 37 + 11);
        const uint8_t* source = from.data() + 4;
        uint8_t* destination = to.data() + 1;
        zova::ijl::CopyColoursClearingSpare(source, destination, width);
        for (size_t x = 0; x < width; ++x) {
            const uint8_t* have = destination + 4 * x;
            const uint8_t* want = source + 4 * x;
            ASSERT_TRUE(have[0] == want[0] && have[1] == want[1] && have[2] == want[2] && have[3] == 0)
                << "width " << width << " pixel " << x << ": have " << int(have[0]) << " " << int(have[1]) << " "
                << int(have[2]) << " " << int(have[3]);
        }
        EXPECT_EQ(to[0], kGuard) << "width " << width << ": written before the row";
        for (size_t i = 1 + 4 * width; i < to.size(); ++i)
            ASSERT_EQ(to[i], kGuard) << "width " << width << ": written " << i - 1 - 4 * width << " bytes beyond";
    }
}

}  // namespace
}  // namespace zova::test
