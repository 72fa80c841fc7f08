// The chunks of a PNG file, walked over the file's bytes.
//
//   offset  size  field
//   0       8     signature 89 50 4E 47 0D 0A 1A 0A
//   8       ...   chunks, each:
//                   0   4  data length, big-endian, at most 2^31 - 1
//                   4   4  type, four ASCII letters; the first upper case for
//                          a critical chunk, lower case for an ancillary one
//                   8   n  data
//                   8+n 4  CRC-32 of type and data, big-endian
//
// Every read goes through a ByteCursor over the file's span: a chunk that
// the bytes end inside is reported as cut, never read past the end.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "zova_byte_cursor.h"

namespace zova::png {

inline constexpr size_t kSignatureBytes = 8;
inline constexpr uint8_t kSignature[kSignatureBytes] = {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A};
// A chunk's length, type and CRC around its data.
inline constexpr size_t kChunkFrameBytes = 12;
inline constexpr uint32_t kMaxChunkLength = 0x7FFFFFFFu;

// The chunk types as big-endian numbers of their four letters.
constexpr uint32_t ChunkType(const char (&name)[5]) {
    return static_cast<uint32_t>(static_cast<uint8_t>(name[0])) << 24 |
           static_cast<uint32_t>(static_cast<uint8_t>(name[1])) << 16 |
           static_cast<uint32_t>(static_cast<uint8_t>(name[2])) << 8 |
           static_cast<uint32_t>(static_cast<uint8_t>(name[3]));
}
inline constexpr uint32_t kIHDR = ChunkType("IHDR");
inline constexpr uint32_t kPLTE = ChunkType("PLTE");
inline constexpr uint32_t kIDAT = ChunkType("IDAT");
inline constexpr uint32_t kIEND = ChunkType("IEND");
inline constexpr uint32_t kTRNS = ChunkType("tRNS");
inline constexpr uint32_t kACTL = ChunkType("acTL");
inline constexpr uint32_t kFCTL = ChunkType("fcTL");
inline constexpr uint32_t kFDAT = ChunkType("fdAT");

// Bit 5 of the first letter: clear (upper case) for a critical chunk.
inline bool IsCritical(uint32_t type) { return (type & 0x20000000u) == 0; }

// Unsigned big-endian 32-bit field at offset in a span the caller has sized.
inline uint32_t ReadBe32(std::span<const uint8_t> bytes, size_t offset) {
    return static_cast<uint32_t>(bytes[offset]) << 24 | static_cast<uint32_t>(bytes[offset + 1]) << 16 |
           static_cast<uint32_t>(bytes[offset + 2]) << 8 | static_cast<uint32_t>(bytes[offset + 3]);
}

// Unsigned big-endian 16-bit field at offset in a span the caller has sized.
inline uint16_t ReadBe16(std::span<const uint8_t> bytes, size_t offset) {
    return static_cast<uint16_t>(bytes[offset] << 8 | bytes[offset + 1]);
}

// True when the bytes start with the PNG signature.
bool IsPngSignature(std::span<const uint8_t> bytes);

// The CRC-32 a chunk of this type and data carries.
uint32_t ChunkCrc(uint32_t type, std::span<const uint8_t> data);

struct Chunk {
    uint32_t type = 0;
    std::span<const uint8_t> data;
    // The CRC the file gives; meaningful for a whole chunk only.
    uint32_t storedCrc = 0;
    // False when the bytes end inside the chunk: `data` then holds what
    // there is of it.
    bool whole = false;

    bool CrcMatches() const { return whole && ChunkCrc(type, data) == storedCrc; }
};

// The chunks one after another, from the first after the signature.
class ChunkWalker {
public:
    // The walk starts after the signature, which the caller has checked.
    explicit ChunkWalker(std::span<const uint8_t> file) : cursor_(file, kSignatureBytes) {}

    // The next chunk; false at the end of the bytes, or where what follows
    // cannot be a chunk (a length over 2^31 - 1, fewer than 8 bytes of
    // length and type). A chunk cut by the end is given once, with whole false,
    // and is the last.
    bool Next(Chunk& chunk);

    // Where the walk stopped short: a length out of range or a header cut.
    bool malformed() const { return malformed_; }

private:
    ByteCursor cursor_;
    bool malformed_ = false;
};

}  // namespace zova::png
