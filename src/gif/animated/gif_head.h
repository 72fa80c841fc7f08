// The head of a GIF file: signature, logical screen descriptor and global
// colour table, as the animated decoder and the frames drawn on demand read it.
//
// Header and logical screen descriptor, 13 bytes (little-endian):
//   offset size field
//   0      3    signature "GIF"
//   3      3    version "87a" or "89a"
//   6      2    logical screen width
//   8      2    logical screen height
//   10     1    packed: bit 7 global colour table, bits 0-2 its size N (2^(N+1) entries)
//   11     1    background colour index
//   12     1    pixel aspect ratio (not used)
// then the global colour table (3 bytes per entry, red, green, blue), then the
// blocks (gif_block_walk.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "zova_platform.h"

namespace zova::gif {

inline constexpr size_t kGifHeadSize = 13;
// Named limit, GifFileBound: files of 2 GiB or more are refused, as blocks of
// bytes in memory are; no GIF within the screen limits comes near them.
inline constexpr size_t kMaxGifFileBytes = 0x7FFFFFFF;
// The largest logical screen of the library's composition; the limit bounds
// the memory of a frame.
inline constexpr int32_t kMaxLibraryScreenWidth = 640;
inline constexpr int32_t kMaxLibraryScreenHeight = 480;

struct GifHead {
    int32_t screenWidth = 0;
    int32_t screenHeight = 0;
    uint8_t backgroundIndex = 0;
    // The global colour table within the file; empty when there is none.
    std::span<const uint8_t> globalColourTable;
    // Where the blocks start: after the global colour table.
    size_t blocksOffset = kGifHeadSize;
};

// How large a logical screen is taken.
enum class ScreenBound {
    kLibrary,   // at most 640 x 480
    kStandard,  // at most the single-image reader's pixel bound
};

// ERROR_SUCCESS, or why the head is refused: ERROR_INVALID_DATA when the bytes
// are no GIF head, the library composition's screen is beyond its bound (the
// other routes may read the file) or the global colour table runs past the
// end; ERROR_NOT_ENOUGH_MEMORY for a standard screen beyond its pixel bound.
DWORD ReadGifHead(std::span<const uint8_t> file, ScreenBound bound, GifHead& head);

}  // namespace zova::gif
