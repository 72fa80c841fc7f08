// A read position over a block of bytes that never steps past its end.
//
// Every reader of GIF bytes in memory goes through one of these: it asks for
// what it needs, and a request that the remaining bytes cannot satisfy fails
// without moving. The bytes are mutable because a transparent colour may be
// replaced inside a local colour table where it lies.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace zova::gif {

class ByteCursor {
public:
    ByteCursor() = default;
    explicit ByteCursor(std::span<uint8_t> bytes) : bytes_(bytes) {}

    size_t offset() const { return offset_; }
    size_t remaining() const { return bytes_.size() - offset_; }
    void Rewind() { offset_ = 0; }
    void MoveToEnd() { offset_ = bytes_.size(); }
    // The bytes not read yet.
    std::span<uint8_t> rest() const { return bytes_.subspan(offset_); }

    // The next byte without moving past it.
    bool Peek(uint8_t& out) const {
        if (offset_ >= bytes_.size()) return false;
        out = bytes_[offset_];
        return true;
    }

    bool ReadByte(uint8_t& out) {
        if (offset_ >= bytes_.size()) return false;
        out = bytes_[offset_++];
        return true;
    }

    // The next count bytes, moved past; false (and no move) when fewer remain.
    bool Take(size_t count, std::span<uint8_t>& out) {
        if (count > remaining()) return false;
        out = bytes_.subspan(offset_, count);
        offset_ += count;
        return true;
    }

    bool Skip(size_t count) {
        if (count > remaining()) return false;
        offset_ += count;
        return true;
    }

private:
    std::span<uint8_t> bytes_;
    size_t offset_ = 0;
};

// Unsigned little-endian 16-bit field at offset in a span the caller has sized.
inline uint16_t ReadLe16(std::span<const uint8_t> bytes, size_t offset) {
    return static_cast<uint16_t>(bytes[offset] | (bytes[offset + 1] << 8));
}

}  // namespace zova::gif
