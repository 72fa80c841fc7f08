// The memory behind a surface's pixels.
//
// Small blocks come from the C heap. Large ones are mapped from the system
// directly, on a 2 MiB boundary, and offered to the kernel for huge pages: a
// picture of 34 MB is then made present in about 17 faults of 2 MiB rather
// than in 8,400 of 4 KiB, which cost more than decoding it where the kernel
// charges each small page separately. Pages come zeroed from the system either
// way, and are made present only when first touched, so a bitmap that is never
// written costs no memory. The block ends where the pixels end: the alignment
// takes no memory beyond them.
#pragma once

#include <cstddef>
#include <cstdint>

namespace zova::raster {

// Blocks of this size or more are mapped; smaller ones gain nothing from a
// huge page, which only a whole aligned 2 MiB of the block can use.
inline constexpr size_t kMappedBlockBytes = size_t{4} << 20;

class SurfaceStorage {
public:
    SurfaceStorage() = default;
    ~SurfaceStorage() { Release(); }
    SurfaceStorage(const SurfaceStorage&) = delete;
    SurfaceStorage& operator=(const SurfaceStorage&) = delete;

    // `bytes` bytes (more than 0), all zero when `zeroed`, else of any value;
    // false (nothing held) when the memory cannot be had.
    bool Allocate(size_t bytes, bool zeroed);
    uint8_t* data() const { return data_; }

private:
    void Release();

    uint8_t* data_ = nullptr;
    // The mapping's length when the block is mapped, 0 for a heap block.
    size_t mappedBytes_ = 0;
};

}  // namespace zova::raster
