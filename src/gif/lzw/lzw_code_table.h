// The prefix-walking decoder's code table: 4096 packed entries of 5 bytes,
// indexed by code:
//   offset size field
//   0      1    suffix  the last pixel of the code's string
//   1      2    prefix  the code of that string without its last pixel
//   3      2    link    scratch of a string walk: the code visited before
//                       this one on the way to the first pixel; 0 ends it
// The 16-bit fields lie unaligned and are moved with memcpy, in the host's
// byte order (the table never leaves the decoder). Each field is addressed
// from the table's start and the entry's offset, which the processor adds as
// part of the access; the string walks are chains of these loads.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "gif/lzw/lzw_code_reader.h"

namespace zova::gif {

constexpr size_t kLzwCodeEntryBytes = 5;
constexpr size_t kLzwCodeTableBytes = kLzwTableEntries * kLzwCodeEntryBytes;

// A view of the table's bytes (kLzwCodeTableBytes), which the caller owns.
struct LzwCodeTable {
    uint8_t* bytes;

    static size_t at(unsigned code) { return static_cast<size_t>(code) * kLzwCodeEntryBytes; }
    static unsigned Load16(const uint8_t* field) {
        uint16_t value;
        std::memcpy(&value, field, sizeof(value));
        return value;
    }
    static void Store16(uint8_t* field, unsigned value) {
        const auto narrow = static_cast<uint16_t>(value);
        std::memcpy(field, &narrow, sizeof(narrow));
    }
    uint8_t suffix(unsigned code) const { return bytes[at(code)]; }
    unsigned prefix(unsigned code) const { return Load16(bytes + at(code) + 1); }
    unsigned link(unsigned code) const { return Load16(bytes + at(code) + 3); }
    void setLink(unsigned code, unsigned value) const { Store16(bytes + at(code) + 3, value); }
    void set(unsigned code, uint8_t suffixByte, unsigned prefixCode) const {
        bytes[at(code)] = suffixByte;
        Store16(bytes + at(code) + 1, prefixCode);
    }
};

}  // namespace zova::gif
