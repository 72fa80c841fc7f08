/*
 * Splits a PNG file's bytes into chunks and computes their CRCs. Each Next call moves cursor_ past
 * one chunk and gives its data as a view, so the file's bytes must outlive it. Next does not
 * compare the CRC; callers use CrcMatches.
 */
#include "png/png_chunks.h"

#include <algorithm>
#include <zlib.h>

namespace zova::png {

bool IsPngSignature(std::span<const uint8_t> bytes) {
    return bytes.size() >= kSignatureBytes && std::equal(bytes.begin(), bytes.begin() + kSignatureBytes, kSignature);
}

uint32_t ChunkCrc(uint32_t type, std::span<const uint8_t> data) {
    const uint8_t typeBytes[4] = {static_cast<uint8_t>(type >> 24), static_cast<uint8_t>(type >> 16),
                                  static_cast<uint8_t>(type >> 8), static_cast<uint8_t>(type)};
    uLong crc = crc32_z(0L, typeBytes, sizeof typeBytes);
    // For a null buffer zlib returns its starting value, which would lose the CRC of the type.
    if (!data.empty()) crc = crc32_z(crc, data.data(), data.size());
    return static_cast<uint32_t>(crc);
}

bool ChunkWalker::Next(Chunk& chunk) {
    if (cursor_.remaining() == 0) return false;
    std::span<const uint8_t> header;
    if (!cursor_.Take(8, header)) {
        malformed_ = true;
        cursor_.MoveToEnd();
        return false;
    }
    const uint32_t length = ReadBe32(header, 0);
    if (length > kMaxChunkLength) {
        malformed_ = true;
        cursor_.MoveToEnd();
        return false;
    }
    chunk.type = ReadBe32(header, 4);
    std::span<const uint8_t> crc;
    if (cursor_.remaining() >= static_cast<size_t>(length) + 4 && cursor_.Take(length, chunk.data) &&
        cursor_.Take(4, crc)) {
        chunk.storedCrc = ReadBe32(crc, 0);
        chunk.whole = true;
        return true;
    }
    // Cut by the end of the bytes: what there is of the data, and no more chunks.
    const size_t available = std::min<size_t>(cursor_.remaining(), length);
    cursor_.Take(available, chunk.data);
    cursor_.MoveToEnd();
    chunk.storedCrc = 0;
    chunk.whole = false;
    return true;
}

}  // namespace zova::png
