// Linux: resident pages from /proc/self/statm, heap blocks from glibc's mallinfo2.
#include <malloc.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>

#include "process_memory.h"

namespace zova::soak {

int64_t ResidentBytes() {
    // statm: total program size, then resident pages, then more we do not need.
    std::ifstream statm("/proc/self/statm");
    int64_t totalPages = 0, residentPages = 0;
    if (!(statm >> totalPages >> residentPages)) return -1;
    return residentPages * static_cast<int64_t>(sysconf(_SC_PAGESIZE));
}

int64_t HeapBytesInUse() {
    const struct mallinfo2 info = mallinfo2();
    // Blocks from the arenas plus blocks mapped on their own.
    return static_cast<int64_t>(info.uordblks + info.hblkhd);
}

bool HeapCountIsExact() {
    const char* tunables = std::getenv("GLIBC_TUNABLES");
    return tunables && std::strstr(tunables, "glibc.malloc.tcache_count=0") != nullptr;
}

}  // namespace zova::soak
