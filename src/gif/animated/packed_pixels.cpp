#include "gif/animated/packed_pixels.h"

#include <algorithm>
#include <array>

namespace zova::gif {
namespace {

constexpr size_t kMostValues = 256;
// An open-addressed table of the values met, twice as large as their most.
constexpr size_t kSlots = 2 * kMostValues;
constexpr uint16_t kEmptySlot = 0xFFFF;

constexpr size_t SlotOf(uint32_t value) { return (value * 2654435761u) >> 23; }  // 9 bits: kSlots

// The values met so far and their indices. An empty slot holds a value that
// does not hash to it, so a pixel found at its own slot is told by one
// comparison, with no test for emptiness: that is every pixel but a few
// once the canvas's colours have been met, and a packing's whole cost.
class ValueTable {
public:
    ValueTable() {
        // Two values of different slots: each slot gets one that is not its own.
        constexpr uint32_t kFirst = 0, kSecond = 1;
        static_assert(SlotOf(kFirst) != SlotOf(kSecond));
        for (size_t slot = 0; slot < kSlots; ++slot) slotValue_[slot] = SlotOf(kFirst) == slot ? kSecond : kFirst;
        slotIndex_.fill(kEmptySlot);
    }

    // Writes the index of each of the `count` pixels; false when they bring
    // the values past kMostValues.
    bool IndexPixels(const uint32_t* pixels, size_t count, uint8_t* indices) {
        for (size_t i = 0; i < count; ++i) {
            const uint32_t value = pixels[i];
            const size_t slot = SlotOf(value);
            if (slotValue_[slot] == value) [[likely]] {
                indices[i] = static_cast<uint8_t>(slotIndex_[slot]);
                continue;
            }
            const int index = Add(value, slot);
            if (index < 0) return false;
            indices[i] = static_cast<uint8_t>(index);
        }
        return true;
    }

    std::vector<uint32_t> Values() const { return std::vector<uint32_t>(values_.begin(), values_.begin() + count_); }

private:
    // The index of a value not at its own slot: further on, or added; -1
    // when there is no room.
    int Add(uint32_t value, size_t slot) {
        while (slotIndex_[slot] != kEmptySlot && slotValue_[slot] != value) slot = (slot + 1) % kSlots;
        if (slotIndex_[slot] != kEmptySlot) return slotIndex_[slot];
        if (count_ == kMostValues) return -1;
        slotValue_[slot] = value;
        slotIndex_[slot] = static_cast<uint16_t>(count_);
        values_[count_] = value;
        return static_cast<int>(count_++);
    }

    std::array<uint32_t, kSlots> slotValue_;
    std::array<uint16_t, kSlots> slotIndex_;
    std::array<uint32_t, kMostValues> values_;
    size_t count_ = 0;
};

}  // namespace

template <class ForEachPiece>
void PackedPixels::PackPieces(size_t count, ForEachPiece forEachPiece) {
    std::unique_ptr<uint8_t[]> indices(new uint8_t[count]);
    ValueTable table;
    size_t at = 0;
    bool fits = true;
    forEachPiece([&](const uint32_t* pixels, size_t n) {
        fits = fits && table.IndexPixels(pixels, n, indices.get() + at);
        at += n;
    });
    if (fits) {
        std::vector<uint32_t> values = table.Values();
        indices_ = std::move(indices);
        values_ = std::move(values);
        std::vector<uint32_t>().swap(whole_);
    } else {
        indices.reset();
        std::vector<uint32_t> whole;
        whole.reserve(count);
        forEachPiece([&](const uint32_t* pixels, size_t n) { whole.insert(whole.end(), pixels, pixels + n); });
        indices_.reset();
        std::vector<uint32_t>().swap(values_);
        whole_ = std::move(whole);
    }
    count_ = count;
}

void PackedPixels::Pack(std::span<const uint32_t> pixels) {
    PackPieces(pixels.size(), [pixels](auto&& visit) { visit(pixels.data(), pixels.size()); });
}

bool PackedPixels::PackRuns(std::span<const uint32_t> source, std::span<const uint32_t> runs) {
    size_t count = 0;
    for (size_t i = 0; i + 2 <= runs.size(); i += 2) {
        if (runs[i] > source.size() || runs[i + 1] > source.size() - runs[i]) return false;
        count += runs[i + 1];
    }
    PackPieces(count, [source, runs](auto&& visit) {
        for (size_t i = 0; i + 2 <= runs.size(); i += 2) visit(source.data() + runs[i], runs[i + 1]);
    });
    return true;
}

void PackedPixels::UnpackRange(size_t first, size_t count, uint32_t* out) const {
    if (first > count_ || count > count_ - first) return;
    if (!whole_.empty()) {
        std::copy(whole_.begin() + static_cast<std::ptrdiff_t>(first),
                  whole_.begin() + static_cast<std::ptrdiff_t>(first + count), out);
        return;
    }
    const uint32_t* const values = values_.data();
    const uint8_t* const indices = indices_.get() + first;
    for (size_t i = 0; i < count; ++i) out[i] = values[indices[i]];
}

}  // namespace zova::gif
