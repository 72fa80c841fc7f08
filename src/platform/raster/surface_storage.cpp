#include "raster/surface_storage.h"

#include <cstdlib>

#include <sys/mman.h>
#include <unistd.h>

namespace zova::raster {
namespace {

constexpr size_t kHugePageBytes = size_t{2} << 20;

size_t RoundUp(size_t bytes, size_t unit) { return (bytes + unit - 1) / unit * unit; }

// `bytes` mapped at a huge page boundary and offered for huge pages; null when
// the system has no such mapping to give. The mapping is taken one huge page
// longer, and what lies before the boundary and after the block is handed back.
uint8_t* MapAligned(size_t bytes, size_t& mappedBytes) {
#if defined(MADV_HUGEPAGE)
    const long page = sysconf(_SC_PAGESIZE);
    if (page <= 0 || kHugePageBytes % static_cast<size_t>(page) != 0) return nullptr;
    const size_t length = RoundUp(bytes, static_cast<size_t>(page));
    if (length > SIZE_MAX - kHugePageBytes) return nullptr;
    void* reserved = mmap(nullptr, length + kHugePageBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (reserved == MAP_FAILED) return nullptr;
    auto* const start = static_cast<uint8_t*>(reserved);
    const uintptr_t address = reinterpret_cast<uintptr_t>(start);
    const size_t lead = (kHugePageBytes - address % kHugePageBytes) % kHugePageBytes;
    const size_t trail = kHugePageBytes - lead;
    if (lead) munmap(start, lead);
    if (trail) munmap(start + lead + length, trail);
    uint8_t* const block = start + lead;
    // Only advice: without huge pages the block is still good memory.
    madvise(block, length, MADV_HUGEPAGE);
    mappedBytes = length;
    return block;
#else
    (void)bytes;
    (void)mappedBytes;
    return nullptr;
#endif
}

// Makes every page the block lies on present and writable now, the pages it
// shares with the heap's other blocks at either end included: the block's
// first and last rows are written too, and a fault for each costs more than
// taking them in the same call. Pages already present, and what other blocks
// hold, are left as they are; only advice, which a kernel without it ignores.
void MakePresent(uint8_t* block, size_t bytes) {
#if defined(MADV_POPULATE_WRITE)
    const long page = sysconf(_SC_PAGESIZE);
    if (page <= 0) return;
    const uintptr_t unit = static_cast<uintptr_t>(page);
    const uintptr_t first = reinterpret_cast<uintptr_t>(block) / unit * unit;
    const uintptr_t end = (reinterpret_cast<uintptr_t>(block) + bytes + unit - 1) / unit * unit;
    madvise(reinterpret_cast<void*>(first), end - first, MADV_POPULATE_WRITE);
#else
    (void)block;
    (void)bytes;
#endif
}

}  // namespace

bool SurfaceStorage::Allocate(size_t bytes, bool zeroed, bool aboutToBeWritten) {
    Release();
    if (bytes == 0) return false;
    if (bytes >= kMappedBlockBytes) {
        size_t mapped = 0;
        if (uint8_t* block = MapAligned(bytes, mapped)) {
            data_ = block;
            mappedBytes_ = mapped;
            return true;
        }
    }
    // calloc: large blocks come zeroed from the system without a pass over
    // them. malloc otherwise: memory that is about to be written, or that a
    // bitmap leaves undefined, is not cleared first.
    data_ = static_cast<uint8_t*>(zeroed ? std::calloc(bytes, 1) : std::malloc(bytes));
    if (!data_) return false;
    if (aboutToBeWritten && bytes >= kPopulatedBlockBytes) MakePresent(data_, bytes);
    return true;
}

void SurfaceStorage::Release() {
    if (!data_) return;
    if (mappedBytes_)
        munmap(data_, mappedBytes_);
    else
        std::free(data_);
    data_ = nullptr;
    mappedBytes_ = 0;
}

}  // namespace zova::raster
