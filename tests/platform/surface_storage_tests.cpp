// The memory behind our raster layer's surfaces: heap blocks below the mapping
// threshold, mapped blocks on a huge page boundary from it on. Either kind
// must hold every byte asked for, zeroed when asked, and be handed back whole
// (AddressSanitizer and the soak watch the heap side; a mapping cut short
// faults on its last bytes here).
#include <cstddef>
#include <cstdint>
#include <string>

#include <gtest/gtest.h>

#include "raster/surface_storage.h"

namespace zova::test {
namespace {

using raster::kMappedBlockBytes;
using raster::SurfaceStorage;

constexpr size_t kHugePage = size_t{2} << 20;

// The first byte that is not `value`, or `bytes` when there is none.
size_t FirstOtherThan(const uint8_t* block, size_t bytes, uint8_t value) {
    for (size_t i = 0; i < bytes; ++i)
        if (block[i] != value) return i;
    return bytes;
}

TEST(SurfaceStorage, HoldsEveryByteAskedForZeroedWhenAsked) {
    const size_t sizes[] = {
        1,
        4095,                           // less than a page
        kMappedBlockBytes - 1,          // the largest heap block
        kMappedBlockBytes,              // the smallest mapped one
        kMappedBlockBytes + 1,          // a byte into a further page
        3 * kHugePage + 12345,          // whole huge pages and a part one
        4000 * 4 * 2144,                // a 4000 x 2144 picture of 32-bit pixels
    };
    for (const size_t bytes : sizes) {
        for (const bool zeroed : {true, false}) {
            SurfaceStorage storage;
            ASSERT_TRUE(storage.Allocate(bytes, zeroed)) << bytes << " bytes";
            uint8_t* const block = storage.data();
            ASSERT_NE(block, nullptr);
            if (zeroed) {
                EXPECT_EQ(FirstOtherThan(block, bytes, 0), bytes) << bytes << " bytes: have a byte not 0";
            }
            // Every byte is there to write, the last one included.
            for (size_t i = 0; i < bytes; ++i) block[i] = static_cast<uint8_t>(i * 31 + 7);
            size_t wrong = bytes;
            for (size_t i = 0; i < bytes && wrong == bytes; ++i)
                if (block[i] != static_cast<uint8_t>(i * 31 + 7)) wrong = i;
            EXPECT_EQ(wrong, bytes) << bytes << " bytes: byte " << wrong << " does not keep what was written";
            // Mapped blocks begin where a huge page can.
            if (bytes >= kMappedBlockBytes) {
                EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % kHugePage, 0u) << bytes << " bytes";
            }
        }
    }
}

TEST(SurfaceStorage, AnEmptyBlockIsRefusedAndASecondAllocationReplacesTheFirst) {
    SurfaceStorage storage;
    EXPECT_FALSE(storage.Allocate(0, true));
    EXPECT_EQ(storage.data(), nullptr);
    // A mapped block, then a heap block in the same storage, each whole and zeroed.
    for (const size_t bytes : {kMappedBlockBytes + 4096, size_t{4096}, kMappedBlockBytes}) {
        ASSERT_TRUE(storage.Allocate(bytes, true)) << bytes;
        EXPECT_EQ(FirstOtherThan(storage.data(), bytes, 0), bytes) << bytes;
        storage.data()[bytes - 1] = 0xA5;
    }
    EXPECT_FALSE(storage.Allocate(0, false));
    EXPECT_EQ(storage.data(), nullptr) << "a failed allocation holds nothing";
}

}  // namespace
}  // namespace zova::test
