// Little-endian reads of a file's bytes for the test readers of BMP files:
// a read that would go past the end fails instead.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace zova::test {

inline bool Read16(std::span<const uint8_t> bytes, size_t offset, uint32_t& value) {
    if (offset > bytes.size() || bytes.size() - offset < 2) return false;
    value = bytes[offset] | static_cast<uint32_t>(bytes[offset + 1]) << 8;
    return true;
}

inline bool Read32(std::span<const uint8_t> bytes, size_t offset, uint32_t& value) {
    uint32_t low = 0, high = 0;
    if (!Read16(bytes, offset, low) || !Read16(bytes, offset + 2, high)) return false;
    value = low | high << 16;
    return true;
}

}  // namespace zova::test
