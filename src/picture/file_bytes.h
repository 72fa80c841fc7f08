// A file read whole into memory by its UTF-16 name, for the decoders that
// work on a file's bytes: the same decoding then serves files and bytes in memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

#include "zova_platform.h"

namespace zova {

struct FileBytes {
    std::unique_ptr<uint8_t[]> bytes;
    size_t size = 0;
    // ERROR_SUCCESS, or why there are no bytes (a code of the failure table).
    DWORD failure = ERROR_SUCCESS;

    std::span<const uint8_t> span() const { return {bytes.get(), size}; }
};

// Reads the file whole. Fails with the reason the open gave (no such file or
// folder, not allowed), ERROR_NOT_ENOUGH_MEMORY for a file above `maxBytes`
// or when memory is lacking, ERROR_INVALID_DATA for an empty file. The size
// is checked before any memory is taken for the bytes. A file that shrinks
// while it is read gives what it still held.
FileBytes ReadWholeFile(LPCWSTR path, uint64_t maxBytes);

}  // namespace zova
