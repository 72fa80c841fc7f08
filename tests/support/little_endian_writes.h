// Little-endian writes for the fixture writers (GIF, BMP, damaged inputs):
// a field stored over bytes already written, or appended after them. A
// store past the end is a fault of the fixture: it throws.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace zova::test {

inline void Store16(std::vector<uint8_t>& bytes, size_t offset, uint32_t value) {
    bytes.at(offset) = static_cast<uint8_t>(value);
    bytes.at(offset + 1) = static_cast<uint8_t>(value >> 8);
}

inline void Store32(std::vector<uint8_t>& bytes, size_t offset, uint32_t value) {
    Store16(bytes, offset, value & 0xFFFF);
    Store16(bytes, offset + 2, value >> 16);
}

inline void Append16(std::vector<uint8_t>& bytes, uint32_t value) {
    bytes.resize(bytes.size() + 2);
    Store16(bytes, bytes.size() - 2, value);
}

inline void Append32(std::vector<uint8_t>& bytes, uint32_t value) {
    bytes.resize(bytes.size() + 4);
    Store32(bytes, bytes.size() - 4, value);
}

}  // namespace zova::test
