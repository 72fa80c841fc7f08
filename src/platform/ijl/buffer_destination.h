// libjpeg's destination into the caller's buffer (IJL_JBUFF_WRITEWHOLEIMAGE).
//
// Once the buffer is full the codec goes on into a scratch piece whose bytes
// are counted and dropped: nothing is written past the buffer, and a buffer
// that was too small learns how many bytes the whole file takes, so that one
// more write into a buffer of that size is enough.
#pragma once

// ijl.h brings the platform's headers before jpeglib.h (codec_error_trap.h says why).
#include "ijl.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include <jpeglib.h>

namespace zova::ijl {

// The scratch piece that takes the bytes beyond the buffer, to be counted.
inline constexpr size_t kOverflowPieceBytes = 4096;

struct BufferDestination {
    jpeg_destination_mgr manager;  // first member: libjpeg hands back a pointer to it
    JOCTET* buffer;
    size_t capacity;
    // The bytes of the regions filled before the current one: the buffer,
    // then each full scratch piece.
    uint64_t filledBefore;
    // The size of the region the codec writes now (the buffer or the scratch).
    size_t currentRegion;
    JOCTET overflow[kOverflowPieceBytes];
};

// Sets the destination over `capacity` bytes at `buffer`. A file of more than
// UINT32_MAX bytes, which no DWORD can count, ends the codec call with
// IJL_BUFFER_TOO_SMALL as soon as it gets there.
void PrepareBufferDestination(BufferDestination& destination, BYTE* buffer, size_t capacity);

// The bytes the whole file took, within the buffer and beyond it; read after
// the codec has finished. More than `capacity` means the buffer holds only
// the file's first `capacity` bytes.
uint64_t EncodedBytes(const BufferDestination& destination);

}  // namespace zova::ijl
