// The storage behind handles: one growable array of record pointers whose
// index is the handle. Slot 0 exists once anything was registered and stays
// empty, so 0 never names a picture.
//
// One mutex guards the array and nothing else: every operation holds it for a
// few loads and stores (a registration also for the scan for the lowest free
// slot), never while a picture is decoded, drawn or destroyed, so a lookup
// never waits on another picture's work.
#pragma once

#include <cstddef>
#include <mutex>

#include "registry/picture_table.h"

namespace zova {

class PictureTable {
public:
    // The array never holds more slots than this (2^30 - 1), so every handle
    // fits a signed 32-bit value with room to spare.
    static constexpr size_t kMaxSlots = 0x3FFFFFFF;

    PictureTable() = default;
    // A table with a lower bound, for exercising growth and its failure.
    explicit PictureTable(size_t maxSlots) : maxSlots_(maxSlots < kMaxSlots ? maxSlots : kMaxSlots) {}
    // Releases the array only: records still registered are left as they are,
    // because at unload nothing may be assumed about the objects they hold.
    ~PictureTable();
    PictureTable(const PictureTable&) = delete;
    PictureTable& operator=(const PictureTable&) = delete;

    // Puts the record into the lowest empty slot above 0, or a new last slot,
    // and counts the table's hold on it. Returns the slot index, or -1 when the array
    // cannot grow; the record is not taken then.
    HZOVA Insert(PictureRecord* record);

    // A hold on the record in a slot, or empty for 0, for anything at or
    // beyond the slot count (negative handles included, read as unsigned) and
    // for empty slots.
    PictureRef Find(HZOVA handle);

    // Empties the slot of a live handle and hands back the table's hold on its
    // record (empty when the handle names none). The slot stays, to be reused.
    PictureRef Remove(HZOVA handle);

    size_t slotCount() const;
    size_t capacity() const;
    size_t maxSlots() const;

    // Lowers or raises the bound (never above kMaxSlots); slots already there stay.
    void setMaxSlots(size_t maxSlots);

private:
    // Makes room for `needed` slots: half the capacity again, at least what is
    // needed, at most the bound.
    bool Reserve(size_t needed);
    PictureRecord* SlotOf(HZOVA handle) const;

    mutable std::mutex lock_;
    PictureRecord** slots_ = nullptr;
    size_t count_ = 0;
    size_t capacity_ = 0;
    size_t maxSlots_ = kMaxSlots;
};

// The process-wide table that RegisterPicture, FindPicture and
// ZOVA_FreePicture work on.
PictureTable& ThePictureTable();

}  // namespace zova
