#include "gif/animated/packed_pixels.h"

#include <algorithm>
#include <array>

namespace zova::gif {
namespace {

constexpr size_t kMostValues = 256;
// An open-addressed table of the values met, twice as large as their most.
constexpr size_t kSlots = 2 * kMostValues;
constexpr uint32_t kEmptySlot = 0xFFFF;

size_t SlotOf(uint32_t value) { return (value * 2654435761u) >> 23; }  // 9 bits: kSlots

}  // namespace

void PackedPixels::Pack(std::span<const uint32_t> pixels) {
    count_ = pixels.size();
    std::vector<uint8_t> indices(pixels.size());
    std::vector<uint32_t> values;
    values.reserve(kMostValues);
    std::array<uint32_t, kSlots> slotValue{};
    std::array<uint16_t, kSlots> slotIndex;
    slotIndex.fill(static_cast<uint16_t>(kEmptySlot));
    bool fits = true;
    // Neighbouring pixels are mostly equal: the last one is looked up once.
    uint32_t last = 0;
    uint8_t lastIndex = 0;
    bool haveLast = false;
    for (size_t i = 0; i < pixels.size() && fits; ++i) {
        const uint32_t value = pixels[i];
        if (haveLast && value == last) {
            indices[i] = lastIndex;
            continue;
        }
        size_t slot = SlotOf(value);
        while (slotIndex[slot] != kEmptySlot && slotValue[slot] != value) slot = (slot + 1) % kSlots;
        if (slotIndex[slot] == kEmptySlot) {
            if (values.size() == kMostValues) {
                fits = false;
                break;
            }
            slotValue[slot] = value;
            slotIndex[slot] = static_cast<uint16_t>(values.size());
            values.push_back(value);
        }
        lastIndex = static_cast<uint8_t>(slotIndex[slot]);
        last = value;
        haveLast = true;
        indices[i] = lastIndex;
    }
    if (fits) {
        values.shrink_to_fit();
        indices_ = std::move(indices);
        values_ = std::move(values);
        std::vector<uint32_t>().swap(whole_);
    } else {
        std::vector<uint32_t> whole(pixels.begin(), pixels.end());
        std::vector<uint8_t>().swap(indices_);
        std::vector<uint32_t>().swap(values_);
        whole_ = std::move(whole);
    }
}

void PackedPixels::UnpackRange(size_t first, size_t count, uint32_t* out) const {
    if (first > count_ || count > count_ - first) return;
    if (!whole_.empty()) {
        std::copy(whole_.begin() + static_cast<std::ptrdiff_t>(first),
                  whole_.begin() + static_cast<std::ptrdiff_t>(first + count), out);
        return;
    }
    const uint32_t* const values = values_.data();
    const uint8_t* const indices = indices_.data() + first;
    for (size_t i = 0; i < count; ++i) out[i] = values[indices[i]];
}

}  // namespace zova::gif
