// The image descriptor, the 9 bytes after an image separator (little-endian):
//   offset size field
//   0      2    left position
//   2      2    top position
//   4      2    width
//   6      2    height
//   8      1    packed: bit 7 local colour table, bit 6 interlaced, bits 0-2 its size N
// then the local colour table (3 x 2^(N+1) bytes: red, green, blue per entry),
// the LZW minimum code size (1 byte) and the data sub-blocks up to their
// terminator.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "zova_byte_cursor.h"

namespace zova::gif {

struct ImageDescriptor {
    int32_t left = 0;
    int32_t top = 0;
    int32_t width = 0;
    int32_t height = 0;
    uint8_t flags = 0;

    bool hasLocalTable() const { return (flags & 0x80) != 0; }
    bool interlaced() const { return (flags & 0x40) != 0; }
    size_t localTableBytes() const { return 3 * (size_t{1} << ((flags & 7) + 1)); }
};

// Takes the descriptor and the local colour table, if any (else `localTable`
// is empty); false when they are not all there.
inline bool TakeImageHead(ByteCursor& cursor, ImageDescriptor& descriptor, std::span<const uint8_t>& localTable) {
    constexpr size_t kDescriptorSize = 9;
    std::span<const uint8_t> fields;
    if (!cursor.Take(kDescriptorSize, fields)) return false;
    descriptor = ImageDescriptor{ReadLe16(fields, 0), ReadLe16(fields, 2), ReadLe16(fields, 4), ReadLe16(fields, 6),
                                 fields[8]};
    localTable = {};
    return !descriptor.hasLocalTable() || cursor.Take(descriptor.localTableBytes(), localTable);
}

}  // namespace zova::gif
