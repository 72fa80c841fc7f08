// Windows: the working set from the process memory counters, heap blocks by
// walking the process heap (the C runtime allocates from it).
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#include <psapi.h>

#include "process_memory.h"

namespace zova::soak {

int64_t ResidentBytes() {
    PROCESS_MEMORY_COUNTERS counters{};
    counters.cb = sizeof(counters);
    if (!K32GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof(counters))) return -1;
    return static_cast<int64_t>(counters.WorkingSetSize);
}

int64_t HeapBytesInUse() {
    HANDLE heap = GetProcessHeap();
    if (!HeapLock(heap)) return -1;
    int64_t busy = 0;
    PROCESS_HEAP_ENTRY entry{};
    while (HeapWalk(heap, &entry))
        if (entry.wFlags & PROCESS_HEAP_ENTRY_BUSY) busy += static_cast<int64_t>(entry.cbData);
    HeapUnlock(heap);
    return busy;
}

// The low-fragmentation heap keeps freed blocks of each size for reuse.
bool HeapCountIsExact() { return false; }

}  // namespace zova::soak
