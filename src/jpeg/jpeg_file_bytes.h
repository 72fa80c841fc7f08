// A JPEG file read whole into memory by its UTF-16 name, for the decoding from
// bytes that file and memory loads share.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

#include "zova_platform.h"

namespace zova {

// The largest JPEG file a load reads: 1 GiB, the bound the BMP reader and the
// system picture loader keep. A JPEG whose pixels a bitmap could hold is far
// smaller; the size is checked before any memory is taken for the bytes.
inline constexpr uint64_t kMaxJpegFileBytes = uint64_t{1} << 30;

struct JpegFileBytes {
    std::unique_ptr<uint8_t[]> bytes;
    size_t size = 0;
    // ERROR_SUCCESS, or why there are no bytes (a code of the failure table).
    DWORD failure = ERROR_SUCCESS;

    std::span<const uint8_t> span() const { return {bytes.get(), size}; }
};

// Reads the file whole. Fails with the reason the open gave (no such file or
// folder, not allowed), ERROR_NOT_ENOUGH_MEMORY for a file above `maxBytes`
// or when memory is lacking, ERROR_INVALID_DATA for an empty file. A file
// that shrinks while it is read gives what it still held.
JpegFileBytes ReadJpegFileBytes(LPCWSTR path, uint64_t maxBytes = kMaxJpegFileBytes);

}  // namespace zova
