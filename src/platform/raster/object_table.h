// The table of live GDI objects. A handle is a small integer (it must fit in
// the 32 bits of an OLE_HANDLE), cast to the pointer handle types:
//
//   bits 0..19   slot index (slot 0 is never used)
//   bits 20..30  the slot's generation, 1..2047, bumped whenever the slot is freed
//
// so a null, foreign, deleted or reused handle, or one of the wrong type, is
// found out by lookup instead of being followed. All values are at least
// 2^20, clear of the small integers Windows callers pass as pseudo-handles.
//
// One mutex guards the table and every object in it: each exported function
// holds it for its whole call (GdiLock), so no object changes or disappears
// under a call on another thread.
#pragma once

#include <memory>
#include <mutex>

#include "raster/gdi_objects.h"

namespace zova::raster {

// Held by every exported function for the length of its call.
std::unique_lock<std::mutex> GdiLock();

// The most GDI objects this process may hold at once, counted as
// GetGuiResources(GR_GDIOBJECTS) counts them. Windows' default is 10,000; the
// registry value GDIProcessHandleQuota changes it, from 256 to 65,536. Here
// the environment variable ZOVA_GDI_QUOTA stands for that value: read once, the
// first time anything asks; a value outside that range leaves the default.
unsigned GdiObjectQuota();

// Takes ownership of a new record and gives it a handle; false, as on Windows
// when the process has used up its GDI object quota, when the new object would
// exceed it, and false when memory is short (the record is then destroyed).
bool AddObject(std::unique_ptr<GdiRecord> record);
// Destroys the record behind a handle (which must be live).
void RemoveObject(uint32_t handle);

// The live record behind a handle value, or null.
GdiRecord* FindObject(const void* handle);
BitmapRecord* FindBitmap(const void* handle);
BrushRecord* FindBrush(const void* handle);
DeviceContextRecord* FindDC(const void* handle);  // memory or screen context

// Live objects that count against the process: all but the stock ones.
unsigned CountedObjects();

// The stock objects every new context starts with.
BitmapRecord* StockBitmap();  // 1x1 monochrome
BrushRecord* StockBrush();    // white

template <typename Handle>
Handle ToHandle(uint32_t value) {
    return reinterpret_cast<Handle>(static_cast<uintptr_t>(value));
}

}  // namespace zova::raster
