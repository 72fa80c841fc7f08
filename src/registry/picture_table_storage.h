// The storage behind handles: one growable array of record pointers whose
// index is the handle. Slot 0 exists once anything was registered and stays
// empty, so 0 never names a picture.
#pragma once

#include <cstddef>

#include "registry/picture_table.h"

namespace zova {

class PictureTable {
public:
    // The array never holds more slots than this (2^30 - 1), so every handle
    // fits a signed 32-bit value with room to spare.
    static constexpr size_t kMaxSlots = 0x3FFFFFFF;

    constexpr PictureTable() = default;
    // A table with a lower bound, for exercising growth and its failure.
    constexpr explicit PictureTable(size_t maxSlots) : maxSlots_(maxSlots < kMaxSlots ? maxSlots : kMaxSlots) {}
    // Releases the array only: records still registered are left as they are,
    // because at unload nothing may be assumed about the objects they hold.
    ~PictureTable();
    PictureTable(const PictureTable&) = delete;
    PictureTable& operator=(const PictureTable&) = delete;

    // Puts the record into the lowest empty slot above 0, or a new last slot.
    // Returns the slot index, or -1 when the array cannot grow; the record is
    // not taken then.
    HZOVA Insert(PictureRecord* record);

    // The record in a slot, or null for 0, for anything at or beyond the slot
    // count (negative handles included, read as unsigned) and for empty slots.
    PictureRecord* Find(HZOVA handle) const;

    // Empties the slot of a live handle and hands back its record (null when
    // the handle names none). The slot stays, to be reused.
    PictureRecord* Remove(HZOVA handle);

    size_t slotCount() const { return count_; }
    size_t capacity() const { return capacity_; }
    size_t maxSlots() const { return maxSlots_; }

    // Lowers or raises the bound (never above kMaxSlots); slots already there stay.
    void setMaxSlots(size_t maxSlots) { maxSlots_ = maxSlots < kMaxSlots ? maxSlots : kMaxSlots; }

private:
    // Makes room for `needed` slots: half the capacity again, at least what is
    // needed, at most the bound.
    bool Reserve(size_t needed);

    PictureRecord** slots_ = nullptr;
    size_t count_ = 0;
    size_t capacity_ = 0;
    size_t maxSlots_ = kMaxSlots;
};

// The process-wide table that RegisterPicture, FindPicture and
// ZOVA_FreePicture work on.
PictureTable& ThePictureTable();

}  // namespace zova
