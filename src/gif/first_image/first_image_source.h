// Where the single-image reader's bytes come from: the bytes of a GIF file,
// read or handed over whole, taken in the pieces the reader asks for. A
// piece arrives whole or counts as a failed read: a piece that runs past the
// end is not delivered and the position moves to the end, so the read after
// it fails too. The piecewise rules rest on this (first_image_bits.cpp,
// RefillUntilTheCodeIsWhole and ShortFileEndsData): a sub-block that the
// bytes end inside ends the image data, however short the pieces are.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace zova::gif {

class ByteSource final {
public:
    explicit ByteSource(std::span<const uint8_t> bytes) : bytes_(bytes) {}
    ByteSource(const ByteSource&) = delete;
    ByteSource& operator=(const ByteSource&) = delete;

    // Copies the next `count` bytes into buffer and moves past them; false,
    // with nothing copied and the position at the end, when fewer remain.
    // Const for the readers that take the source by reference: only the
    // position changes.
    bool Read(void* buffer, size_t count) const;

private:
    std::span<const uint8_t> bytes_;
    mutable size_t offset_ = 0;
};

}  // namespace zova::gif
