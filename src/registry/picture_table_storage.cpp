/*
 * Maps picture handles to records through one growable pointer array, with a handle being an index
 * into it. Registration takes an empty slot or grows the array, lookup bounds-checks the index,
 * and removal only clears the slot, so other handles stay valid. The code takes no lock.
 */
#include "registry/picture_table_storage.h"

#include <algorithm>
#include <cstdint>
#include <new>

namespace zova {

PictureTable::~PictureTable() { delete[] slots_; }

bool PictureTable::Reserve(size_t needed) {
    // From empty, successive growth gives capacities 1, 2, 3, 4, 6, 9: half of 0 or 1 rounds to
    // nothing, so the clamp's lower limit takes over.
    if (needed <= capacity_) return true;
    if (needed > maxSlots_) return false;
    size_t grown = capacity_ + capacity_ / 2;
    grown = std::clamp(grown, needed, maxSlots_);
    PictureRecord** fresh = new (std::nothrow) PictureRecord*[grown];
    if (!fresh) return false;
    std::copy(slots_, slots_ + count_, fresh);
    std::fill(fresh + count_, fresh + grown, nullptr);
    // The old array goes only after the copy, so a failed allocation leaves the table unchanged.
    delete[] slots_;
    slots_ = fresh;
    capacity_ = grown;
    return true;
}

HZOVA PictureTable::Insert(PictureRecord* record) {
    if (count_ == 0) {
        if (!Reserve(1)) return -1;
        slots_[0] = nullptr;
        count_ = 1;
    }
    // A freed handle is reused: with 1, 2 and 3 registered and 2 removed, the next record gets 2.
    for (size_t index = 1; index < count_; ++index) {
        if (!slots_[index]) {
            slots_[index] = record;
            return static_cast<HZOVA>(index);
        }
    }
    if (!Reserve(count_ + 1)) return -1;
    slots_[count_] = record;
    ++count_;
    return static_cast<HZOVA>(count_ - 1);
}

PictureRecord* PictureTable::Find(HZOVA handle) const {
    // Handle -3 becomes 4294967293, which the bound check rejects.
    const size_t index = static_cast<uint32_t>(handle);
    if (!slots_ || index == 0 || index >= count_) return nullptr;
    return slots_[index];
}

PictureRecord* PictureTable::Remove(HZOVA handle) {
    PictureRecord* record = Find(handle);
    if (record) slots_[static_cast<uint32_t>(handle)] = nullptr;
    return record;
}

namespace {
// Constant-initialised, so it exists before any other code of the module runs.
constinit PictureTable gPictureTable;
}  // namespace

PictureTable& ThePictureTable() { return gPictureTable; }

HZOVA RegisterPicture(OwnedPictureRecord record) {
    if (!record) return 0;
    const HZOVA handle = gPictureTable.Insert(record.get());
    // The table owns the record from here on; one it could not take goes
    // with `record`, bitmaps and all.
    if (handle > 0) record.release();
    return handle;
}

PictureRecord* FindPicture(HZOVA handle) { return gPictureTable.Find(handle); }

}  // namespace zova
