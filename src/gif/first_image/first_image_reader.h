// The lenient single-image GIF reader: the first image of a GIF file as a
// plain raster of red, green, blue bytes, top row first, rows unpadded.
//
// It has no size limit, skips bytes it does not recognise between blocks,
// needs no trailer, and delivers whatever decoded from damaged or short image
// data. Each read has working state of its own, so reads on several threads
// run side by side and a file decodes the same whatever was read before it.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <span>

#include "zova_platform.h"

namespace zova {

struct HeapFree {
    void operator()(void* block) const { std::free(block); }
};
// A heap block from malloc/calloc, released with free.
using HeapBytes = std::unique_ptr<uint8_t[], HeapFree>;

// The first image's raster (width x height x 3 bytes) of the bytes of a GIF
// file, or null. On success width and height hold the image's own size (from
// its descriptor, not the logical screen); on failure they are untouched, and
// `failure`, when given, receives why, as a code of the library's failure
// table: ERROR_NOT_ENOUGH_MEMORY for memory and for a picture over
// kMaxPicturePixels, ERROR_INVALID_DATA for anything else.
HeapBytes ReadFirstGifImage(std::span<const uint8_t> bytes, int32_t* width, int32_t* height,
                            DWORD* failure = nullptr);

}  // namespace zova
