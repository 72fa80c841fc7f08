// Canvas pixels kept for later, packed: where they take at most 256 values
// (a GIF's canvas mostly holds the colours of one or a few colour tables),
// one byte each into a table of those values, a quarter of the whole
// pixels; else the pixels as they are.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace zova::gif {

class PackedPixels {
public:
    // Packs the pixels; throws std::bad_alloc.
    void Pack(std::span<const uint32_t> pixels);
    // Writes the pixels back; `out` holds size() of them.
    void Unpack(uint32_t* out) const { UnpackRange(0, count_, out); }
    // Writes back `count` of them from the `first`.
    void UnpackRange(size_t first, size_t count, uint32_t* out) const;
    size_t size() const { return count_; }
    // Calls body(pixelAt) with a function that reads pixel i (below size())
    // in place, without writing the pixels back: comparing a canvas with
    // them costs no canvas of memory.
    template <class Body>
    decltype(auto) WithPixelAt(Body&& body) const {
        if (!whole_.empty()) {
            const uint32_t* const whole = whole_.data();
            return body([whole](size_t i) { return whole[i]; });
        }
        const uint32_t* const values = values_.data();
        const uint8_t* const indices = indices_.data();
        return body([values, indices](size_t i) { return values[indices[i]]; });
    }
    // What the packed pixels take.
    uint64_t bytes() const {
        return indices_.capacity() + (values_.capacity() + whole_.capacity()) * sizeof(uint32_t);
    }

private:
    size_t count_ = 0;
    std::vector<uint8_t> indices_;  // one per pixel, into values_
    std::vector<uint32_t> values_;
    std::vector<uint32_t> whole_;  // where more than 256 values occur
};

}  // namespace zova::gif
