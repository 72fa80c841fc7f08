// The memory behind a surface's pixels.
//
// Blocks below kMappedBlockBytes come from the C heap. Those whose caller is
// about to write them whole (a DIB section's bits, handed to the caller to
// write into) have their pages made present in one call as they are taken,
// from kPopulatedBlockBytes on, rather than one fault per 4 KiB page as the
// pixels are first written, which costs more than the writing where the
// kernel charges each small page separately; other bitmaps may be drawn on in
// part, and a page made present for nothing costs as much as a fault. Large blocks
// are mapped from the system directly, on a 2 MiB boundary, and offered to the
// kernel for huge pages: a picture of 34 MB is then made present in about 17
// faults of 2 MiB rather than in 8,400 of 4 KiB, as it is written; until then
// it costs no memory (the screen's own surface, say, is seldom drawn on). The
// mapping ends where the pixels end: the alignment takes no memory beyond them.
// Pages come zeroed from the system either way.
#pragma once

#include <cstddef>
#include <cstdint>

namespace zova::raster {

// Blocks of this size or more are mapped; smaller ones gain little from a
// huge page, which only a whole aligned 2 MiB of the block can use.
inline constexpr size_t kMappedBlockBytes = size_t{4} << 20;
// Heap blocks of this size or more are made present when taken; smaller ones
// span too few pages for the call to pay.
inline constexpr size_t kPopulatedBlockBytes = size_t{64} << 10;

class SurfaceStorage {
public:
    SurfaceStorage() = default;
    ~SurfaceStorage() { Release(); }
    SurfaceStorage(const SurfaceStorage&) = delete;
    SurfaceStorage& operator=(const SurfaceStorage&) = delete;

    // `bytes` bytes (more than 0), all zero when `zeroed`, else of any value,
    // made present at once when `aboutToBeWritten`; false (nothing held) when
    // the memory cannot be had.
    bool Allocate(size_t bytes, bool zeroed, bool aboutToBeWritten = false);
    uint8_t* data() const { return data_; }

private:
    void Release();

    uint8_t* data_ = nullptr;
    // The mapping's length when the block is mapped, 0 for a heap block.
    size_t mappedBytes_ = 0;
};

}  // namespace zova::raster
