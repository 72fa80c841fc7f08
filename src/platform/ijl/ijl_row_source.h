// Rows handed to the encoder a band at a time: a write into memory whose
// caller never holds the whole picture (the library's JPEG save fetches each
// band of a bitmap as the codec asks for it). An addition of this codec
// layer's own, beside the published ijlWrite.
#pragma once

#include <cstddef>
#include <cstdint>

#include "ijl.h"

class IjlRowSource {
public:
    virtual ~IjlRowSource() = default;
    // Rows first .. first + count - 1 of the picture (0 is the top row) as
    // pixels of DIBChannels bytes (three colours in the order DIBColor names,
    // and for 4 a spare byte that is not read): the first of them (row
    // `first`), each next one `step` bytes on (negative for rows that lie
    // bottom row first in memory); valid until the next call. Null when they
    // cannot be had: the write then fails with IJL_MEMORY_ERROR. count is at
    // most kIjlSourceBandRows.
    virtual const BYTE* Rows(unsigned first, unsigned count, ptrdiff_t& step) noexcept = 0;
};

// The most rows one call of IjlRowSource::Rows is asked for.
inline constexpr unsigned kIjlSourceBandRows = 16;

// ijlWrite(props, IJL_JBUFF_WRITEWHOLEIMAGE) with the pixels from `source`:
// DIBWidth and the size of DIBHeight give the picture's size, DIBChannels
// must be 3 or 4; DIBBytes and DIBPadBytes are not read. The results are
// ijlWrite's, JPGSizeBytes included.
IJLERR ijlWriteRowsToBuffer(JPEG_CORE_PROPERTIES* props, IjlRowSource& source);
