#include "raster/object_table.h"

#include <cstdint>
#include <cstdlib>
#include <new>
#include <vector>

namespace zova::raster {
namespace {

constexpr int kIndexBits = 20;
constexpr uint32_t kIndexMask = (1u << kIndexBits) - 1;
constexpr uint32_t kMaxGeneration = (1u << 11) - 1;
// Windows' GDI object quota of a process: the default and the range that the
// registry value may set.
constexpr unsigned kDefaultGdiQuota = 10000;
constexpr unsigned kLeastGdiQuota = 256;
constexpr unsigned kMostGdiQuota = 65536;

// A whole decimal number within the range, or the default.
unsigned ParseGdiQuota(const char* text) {
    if (!text || !*text) return kDefaultGdiQuota;
    unsigned long value = 0;
    for (const char* p = text; *p; ++p) {
        if (*p < '0' || *p > '9') return kDefaultGdiQuota;
        value = value * 10 + static_cast<unsigned long>(*p - '0');
        if (value > kMostGdiQuota) return kDefaultGdiQuota;
    }
    return value < kLeastGdiQuota ? kDefaultGdiQuota : static_cast<unsigned>(value);
}

struct Slot {
    std::unique_ptr<GdiRecord> record;
    uint32_t generation = 1;
};

class ObjectTable {
public:
    ObjectTable() {
        slots_.resize(1);  // slot 0 stays empty, so no handle value is below 2^20
        auto bitmap = std::make_unique<BitmapRecord>();
        bitmap->stock = true;
        bitmap->surface = Surface::Allocate(1, 1, DeviceFormat(1), false);
        if (!bitmap->surface) throw std::bad_alloc();  // the first call fails; a later one tries again
        stockBitmap_ = bitmap.get();
        auto brush = std::make_unique<BrushRecord>();
        brush->stock = true;
        brush->colour = RGB(255, 255, 255);
        stockBrush_ = brush.get();
        Add(std::move(bitmap));
        Add(std::move(brush));
    }

    bool Add(std::unique_ptr<GdiRecord> record) {
        // Stock objects are not the process's own and take no part of its quota.
        if (!record->stock && counted_ >= GdiObjectQuota()) return false;
        size_t index;
        if (!free_.empty()) {
            index = free_.back();
            free_.pop_back();
        } else {
            // The quota keeps the table far below this; the index must fit its bits.
            if (slots_.size() > kIndexMask) return false;
            slots_.emplace_back();
            index = slots_.size() - 1;
        }
        Slot& slot = slots_[index];
        record->handle = (slot.generation << kIndexBits) | static_cast<uint32_t>(index);
        if (!record->stock) ++counted_;
        slot.record = std::move(record);
        return true;
    }

    void Remove(uint32_t handle) {
        Slot* slot = SlotOf(handle);
        if (!slot) return;
        if (!slot->record->stock) --counted_;
        slot->record.reset();
        slot->generation = slot->generation == kMaxGeneration ? 1 : slot->generation + 1;
        free_.push_back(handle & kIndexMask);
    }

    GdiRecord* Find(const void* handle) {
        const uintptr_t value = reinterpret_cast<uintptr_t>(handle);
        if (value > UINT32_MAX) return nullptr;
        Slot* slot = SlotOf(static_cast<uint32_t>(value));
        return slot ? slot->record.get() : nullptr;
    }

    unsigned counted() const { return counted_; }
    BitmapRecord* stockBitmap() const { return stockBitmap_; }
    BrushRecord* stockBrush() const { return stockBrush_; }

private:
    Slot* SlotOf(uint32_t value) {
        const uint32_t index = value & kIndexMask;
        const uint32_t generation = value >> kIndexBits;
        if (index == 0 || index >= slots_.size()) return nullptr;
        Slot& slot = slots_[index];
        if (!slot.record || slot.generation != generation) return nullptr;
        return &slot;
    }

    std::vector<Slot> slots_;
    std::vector<size_t> free_;
    unsigned counted_ = 0;
    BitmapRecord* stockBitmap_ = nullptr;
    BrushRecord* stockBrush_ = nullptr;
};

// Never destroyed, like the table: static destructors of other libraries may
// still release objects at exit.
std::mutex& TableMutex() {
    static std::mutex* mutex = new std::mutex();
    return *mutex;
}

// Created on first use, under the lock; lives until the process ends.
ObjectTable& Table() {
    static ObjectTable* table = new ObjectTable();
    return *table;
}

}  // namespace

unsigned GdiObjectQuota() {
    // A function-local static: initialised once, thread-safe, before first use.
    static const unsigned quota = ParseGdiQuota(std::getenv("ZOVA_GDI_QUOTA"));
    return quota;
}

std::unique_lock<std::mutex> GdiLock() { return std::unique_lock<std::mutex>(TableMutex()); }

// A creation refused at the quota says so: a host that looks at the last
// error learns it has run out of GDI objects, not of memory. (Wine, at its
// own limit, leaves the last error as it was.)
bool AddObject(std::unique_ptr<GdiRecord> record) {
    try {
        if (!record) return false;
        if (Table().Add(std::move(record))) return true;
        SetLastError(ERROR_NO_SYSTEM_RESOURCES);
        return false;
    } catch (const std::bad_alloc&) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return false;
    }
}

void RemoveObject(uint32_t handle) { Table().Remove(handle); }

GdiRecord* FindObject(const void* handle) { return Table().Find(handle); }

BitmapRecord* FindBitmap(const void* handle) {
    GdiRecord* record = FindObject(handle);
    return record && record->kind == ObjectKind::Bitmap ? static_cast<BitmapRecord*>(record) : nullptr;
}

BrushRecord* FindBrush(const void* handle) {
    GdiRecord* record = FindObject(handle);
    return record && record->kind == ObjectKind::Brush ? static_cast<BrushRecord*>(record) : nullptr;
}

DeviceContextRecord* FindDC(const void* handle) {
    GdiRecord* record = FindObject(handle);
    if (!record || (record->kind != ObjectKind::MemoryDC && record->kind != ObjectKind::ScreenDC)) return nullptr;
    return static_cast<DeviceContextRecord*>(record);
}

unsigned CountedObjects() { return Table().counted(); }
BitmapRecord* StockBitmap() { return Table().stockBitmap(); }
BrushRecord* StockBrush() { return Table().stockBrush(); }

}  // namespace zova::raster
