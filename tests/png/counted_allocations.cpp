/*
 * Replaces global new and delete so that the total of requested bytes still live can be read at
 * any time. The operators here share one allocating and one releasing helper, which must stay
 * paired: the first stores the size in front of the block, the second subtracts it.
 */
#include "counted_allocations.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

// Bytes live through operator new; each block carries its size before it.
std::atomic<int64_t> liveBytes{0};
constexpr size_t kBlockHeader = 16;  // keeps what alignment malloc gives

void* CountedAllocate(std::size_t size) noexcept {
    // A request for 0 bytes takes 17, so the pointer returned still lies inside the block, and
    // adds 0 to the total.
    auto* block = static_cast<unsigned char*>(std::malloc(kBlockHeader + (size ? size : 1)));
    if (!block) return nullptr;
    *reinterpret_cast<std::size_t*>(block) = size;
    liveBytes += static_cast<int64_t>(size);
    return block + kBlockHeader;
}

void CountedRelease(void* pointer) noexcept {
    if (!pointer) return;
    unsigned char* block = static_cast<unsigned char*>(pointer) - kBlockHeader;
    // Read before the free, which ends the header's life too.
    liveBytes -= static_cast<int64_t>(*reinterpret_cast<std::size_t*>(block));
    std::free(block);
}

}  // namespace

void* operator new(std::size_t size) {
    if (void* p = CountedAllocate(size)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
    if (void* p = CountedAllocate(size)) return p;
    throw std::bad_alloc();
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return CountedAllocate(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return CountedAllocate(size); }
void operator delete(void* p) noexcept { CountedRelease(p); }
void operator delete[](void* p) noexcept { CountedRelease(p); }
// The size passed is ignored in favour of the header's.
void operator delete(void* p, std::size_t) noexcept { CountedRelease(p); }
void operator delete[](void* p, std::size_t) noexcept { CountedRelease(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { CountedRelease(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { CountedRelease(p); }

int64_t LiveAllocatedBytes() { return liveBytes.load(); }
