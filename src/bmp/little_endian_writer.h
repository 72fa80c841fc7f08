// Header fields of a file being built, little-endian, into a buffer of a
// size fixed beforehand. A field that would not fit is not written: the
// headers are laid out by constants, and a slip shows in the file's tests
// rather than as a write past the buffer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace zova {

class LittleEndianWriter {
public:
    explicit LittleEndianWriter(std::span<uint8_t> out) : out_(out) {}

    void Put16(uint32_t value) {
        if (out_.size() - at_ < 2) return;
        out_[at_++] = static_cast<uint8_t>(value);
        out_[at_++] = static_cast<uint8_t>(value >> 8);
    }
    void Put32(uint32_t value) {
        if (out_.size() - at_ < 4) return;
        Put16(value & 0xFFFFu);
        Put16(value >> 16);
    }
    // `count` zero bytes, for fields a file leaves unset.
    void PutZeros(size_t count) {
        for (; count > 0 && at_ < out_.size(); --count) out_[at_++] = 0;
    }
    size_t written() const { return at_; }

private:
    std::span<uint8_t> out_;
    size_t at_ = 0;
};

}  // namespace zova
