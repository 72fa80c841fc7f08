// A JPEG file encoded into memory, for a save to write whole through
// ReplacingFile under any name.
#pragma once

#include <cstddef>
#include <memory>
#include <span>

#include "ijl.h"
#include "ijl_row_source.h"
#include "zova_platform.h"

namespace zova {

struct EncodedJpeg {
    std::unique_ptr<BYTE[]> bytes;
    size_t size = 0;
    // ERROR_SUCCESS, or why there are no bytes (a code of the failure table).
    DWORD failure = ERROR_SUCCESS;

    std::span<const BYTE> span() const { return {bytes.get(), size}; }
};

// Room for the encoded file at first, for pixels of `codecPixelBytes` 24-bit
// bytes: a quarter of them (0.75 bytes a pixel, more than photographs take at
// high qualities) and room for the markers and tables.
size_t FirstEncodingCapacity(size_t codecPixelBytes);

// Encodes the pixels and settings the record holds (every field but JPGBytes
// and JPGSizeBytes) into a buffer of `firstCapacity` bytes. A file that needs
// more is encoded once more into a buffer of exactly the size the codec
// reported. Failures: ERROR_NOT_ENOUGH_MEMORY (no memory for the buffer or the
// codec), ERROR_NOT_SUPPORTED (settings the codec does not offer),
// ERROR_INVALID_PARAMETER (a record the codec refuses). With a row source the
// pixels come from it, a band at a time (ijl_row_source.h), on each pass.
EncodedJpeg EncodeIntoMemory(JPEG_CORE_PROPERTIES& props, size_t firstCapacity, IjlRowSource* source = nullptr);

}  // namespace zova
