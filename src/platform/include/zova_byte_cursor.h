// A read position over a span of bytes that never steps past its end.
//
// Every reader of file bytes in memory goes through one of these: it asks for
// what it needs, and a request that the remaining bytes cannot satisfy fails
// without moving. Multi-byte fields are little-endian, as in every format the
// library reads.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace zova {

class ByteCursor {
public:
    ByteCursor() = default;
    explicit ByteCursor(std::span<const uint8_t> bytes, size_t offset = 0) : bytes_(bytes), offset_(offset) {}

    size_t offset() const { return offset_; }
    size_t remaining() const { return offset_ <= bytes_.size() ? bytes_.size() - offset_ : 0; }
    void Rewind() { offset_ = 0; }
    void MoveToEnd() { offset_ = bytes_.size(); }
    // Back (or on) to a position this cursor was at; never past the end.
    void MoveTo(size_t offset) { offset_ = offset <= bytes_.size() ? offset : bytes_.size(); }

    bool ReadU8(uint8_t& value) {
        if (remaining() < 1) return false;
        value = bytes_[offset_];
        offset_ += 1;
        return true;
    }
    bool ReadU16(uint16_t& value) {
        if (remaining() < 2) return false;
        value = static_cast<uint16_t>(bytes_[offset_] | (bytes_[offset_ + 1] << 8));
        offset_ += 2;
        return true;
    }
    bool ReadU32(uint32_t& value) {
        if (remaining() < 4) return false;
        value = static_cast<uint32_t>(bytes_[offset_]) | (static_cast<uint32_t>(bytes_[offset_ + 1]) << 8) |
                (static_cast<uint32_t>(bytes_[offset_ + 2]) << 16) |
                (static_cast<uint32_t>(bytes_[offset_ + 3]) << 24);
        offset_ += 4;
        return true;
    }
    bool ReadI32(int32_t& value) {
        uint32_t raw = 0;
        if (!ReadU32(raw)) return false;
        value = static_cast<int32_t>(raw);
        return true;
    }

    // The next count bytes, moved past; false (and no move) when fewer remain.
    bool Take(size_t count, std::span<const uint8_t>& taken) {
        if (remaining() < count) return false;
        taken = bytes_.subspan(offset_, count);
        offset_ += count;
        return true;
    }

    bool Skip(size_t count) {
        if (remaining() < count) return false;
        offset_ += count;
        return true;
    }

private:
    std::span<const uint8_t> bytes_;
    size_t offset_ = 0;
};

// Unsigned little-endian 16-bit field at offset in a span the caller has sized.
inline uint16_t ReadLe16(std::span<const uint8_t> bytes, size_t offset) {
    return static_cast<uint16_t>(bytes[offset] | (bytes[offset + 1] << 8));
}

// Unsigned little-endian 32-bit field at offset in a span the caller has sized.
inline uint32_t ReadLe32(std::span<const uint8_t> bytes, size_t offset) {
    return static_cast<uint32_t>(bytes[offset]) | (static_cast<uint32_t>(bytes[offset + 1]) << 8) |
           (static_cast<uint32_t>(bytes[offset + 2]) << 16) | (static_cast<uint32_t>(bytes[offset + 3]) << 24);
}

}  // namespace zova
