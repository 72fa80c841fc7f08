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
    const std::lock_guard<std::mutex> guard(lock_);
    size_t index = 1;
    if (count_ == 0) {
        if (!Reserve(1)) return -1;
        slots_[0] = nullptr;
        count_ = 1;
    }
    while (index < count_ && slots_[index]) ++index;
    if (index == count_) {
        if (!Reserve(count_ + 1)) return -1;
        ++count_;
    }
    record->holders.fetch_add(1, std::memory_order_relaxed);  // the table's hold
    slots_[index] = record;
    return static_cast<HZOVA>(index);
}

PictureRecord* PictureTable::SlotOf(HZOVA handle) const {
    const size_t index = static_cast<uint32_t>(handle);
    if (!slots_ || index == 0 || index >= count_) return nullptr;
    return slots_[index];
}

PictureRef PictureTable::Find(HZOVA handle) {
    const std::lock_guard<std::mutex> guard(lock_);
    PictureRecord* record = SlotOf(handle);
    if (!record) return PictureRef();
    // Counted while the table is locked: the table's own hold keeps the
    // count above zero until Remove, which cannot run meanwhile.
    record->holders.fetch_add(1, std::memory_order_relaxed);
    return PictureRef(record);
}

PictureRef PictureTable::Remove(HZOVA handle) {
    const std::lock_guard<std::mutex> guard(lock_);
    PictureRecord* record = SlotOf(handle);
    if (record) slots_[static_cast<uint32_t>(handle)] = nullptr;
    return PictureRef(record);
}

size_t PictureTable::slotCount() const {
    const std::lock_guard<std::mutex> guard(lock_);
    return count_;
}

size_t PictureTable::capacity() const {
    const std::lock_guard<std::mutex> guard(lock_);
    return capacity_;
}

size_t PictureTable::maxSlots() const {
    const std::lock_guard<std::mutex> guard(lock_);
    return maxSlots_;
}

void PictureTable::setMaxSlots(size_t maxSlots) {
    const std::lock_guard<std::mutex> guard(lock_);
    maxSlots_ = maxSlots < kMaxSlots ? maxSlots : kMaxSlots;
}

PictureRef& PictureRef::operator=(PictureRef&& other) noexcept {
    if (this != &other) {
        Release();
        record_ = other.record_;
        other.record_ = nullptr;
    }
    return *this;
}

void PictureRef::Release() {
    if (!record_) return;
    // The release pairs with the acquire of the last holder, so every write
    // made under any hold is seen by the destruction.
    if (record_->holders.fetch_sub(1, std::memory_order_acq_rel) == 1) DestroyPictureRecord(record_);
    record_ = nullptr;
}

// Made by the first call that needs it, once, whichever thread that is (not
// every C++ runtime can make a mutex at compile time).
PictureTable& ThePictureTable() {
    static PictureTable table;
    return table;
}

HZOVA RegisterPicture(OwnedPictureRecord record) {
    if (!record) return 0;
    const HZOVA handle = ThePictureTable().Insert(record.get());
    // The table owns the record from here on; one it could not take goes
    // with `record`, bitmaps and all.
    if (handle > 0) record.release();
    return handle;
}

PictureRef FindPicture(HZOVA handle) {
    PictureRef found = ThePictureTable().Find(handle);
    if (!found) SetLastError(ERROR_INVALID_HANDLE);
    return found;
}

}  // namespace zova
