// How much memory this process holds, for the soak's growth check. One
// implementation file per platform; CMake picks it.
#pragma once

#include <cstdint>

namespace zova::soak {

// Bytes of the process resident in memory; -1 when the system does not say.
int64_t ResidentBytes();

// Bytes of heap blocks the program holds (allocated and not freed), as the
// allocator counts them; -1 when it cannot be asked. Exact where RSS is not:
// it sees a leaked block of 40 bytes.
int64_t HeapBytesInUse();

// True when HeapBytesInUse counts exactly what the program holds. Allocators
// keep some freed blocks cached for reuse and count them as in use (glibc's
// per-thread cache does, unless GLIBC_TUNABLES sets glibc.malloc.tcache_count=0),
// so the count then varies by a few kilobytes with the order of frees.
bool HeapCountIsExact();

}  // namespace zova::soak
