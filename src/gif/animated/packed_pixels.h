// Canvas pixels kept for later, packed: where they take at most 256 values
// (a GIF's canvas mostly holds the colours of one or a few colour tables),
// one byte each into a table of those values, a quarter of the whole
// pixels; else the pixels as they are.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace zova::gif {

class PackedPixels {
public:
    // Packs the pixels; throws std::bad_alloc.
    void Pack(std::span<const uint32_t> pixels);
    // Packs the pixels of `runs`, (offset, count) pairs into `source`, one
    // run after the other, without gathering them first; false, and
    // nothing changed, when a run reaches past `source`. Throws std::bad_alloc.
    bool PackRuns(std::span<const uint32_t> source, std::span<const uint32_t> runs);
    // Writes the pixels back; `out` holds size() of them.
    void Unpack(uint32_t* out) const { UnpackRange(0, count_, out); }
    // Writes back `count` of them from the `first`.
    void UnpackRange(size_t first, size_t count, uint32_t* out) const;
    size_t size() const { return count_; }
    // What a pixel takes packed: 1, or 4 where the pixels are kept whole.
    size_t bytesPerPixel() const { return whole_.empty() ? 1 : sizeof(uint32_t); }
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
        const uint8_t* const indices = indices_.get();
        return body([values, indices](size_t i) { return values[indices[i]]; });
    }
    // What the packed pixels take.
    uint64_t bytes() const {
        return (indices_ ? count_ : 0) + (values_.capacity() + whole_.capacity()) * sizeof(uint32_t);
    }

private:
    // Packs the `count` pixels that forEachPiece(visit) hands to
    // visit(pixels, n) a piece at a time, in order.
    template <class ForEachPiece>
    void PackPieces(size_t count, ForEachPiece forEachPiece);

    size_t count_ = 0;
    // One per pixel, into values_; not cleared when made, as every one of
    // them is written.
    std::unique_ptr<uint8_t[]> indices_;
    std::vector<uint32_t> values_;
    std::vector<uint32_t> whole_;  // where more than 256 values occur
};

}  // namespace zova::gif
