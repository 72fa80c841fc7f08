// The caller's pixel buffer as a record's DIB fields describe it: three or four
// bytes a pixel, rows of DIBWidth pixels and DIBPadBytes of pad, bottom row
// first when DIBHeight is negative. Reads and writes walk it the same way.
#pragma once

#include <cstddef>
#include <cstdio>

#include <jpeglib.h>

#include "ijl.h"

namespace zova::ijl {

// Three colour bytes a pixel, or those three and a fourth that a read writes
// 0 and a write never reads: the rows of a 32-bit bitmap, handed over as
// they lie.
inline constexpr int kCallerPixelBytes = 3;
inline constexpr int kCallerWidePixelBytes = 4;

// Whether DIBChannels is a pixel size this layer takes.
constexpr bool IsCallerPixelSize(int channels) {
    return channels == kCallerPixelBytes || channels == kCallerWidePixelBytes;
}

struct CallerRows {
    BYTE* bytes = nullptr;
    JDIMENSION width = 0;
    JDIMENSION height = 0;
    int pixelBytes = kCallerPixelBytes;
    bool topRowFirst = false;
    size_t stride = 0;

    // The memory of image row imageRow (0 is the top of the picture).
    BYTE* Row(JDIMENSION imageRow) const {
        const size_t memoryRow = topRowFirst ? imageRow : height - 1 - imageRow;
        return bytes + memoryRow * stride;
    }
};

// Checks the DIB fields and describes their rows: IJL_BAD_PARAMETER for a
// missing buffer, an empty size or a negative pad, IJL_UNSUPPORTED for pixels
// of other than three or four bytes.
inline IJLERR DescribeCallerRows(const JPEG_CORE_PROPERTIES& props, CallerRows& rows) {
    if (!props.DIBBytes || props.DIBWidth <= 0 || props.DIBHeight == 0 || props.DIBPadBytes < 0)
        return IJL_BAD_PARAMETER;
    if (!IsCallerPixelSize(props.DIBChannels)) return IJL_UNSUPPORTED;
    rows.bytes = props.DIBBytes;
    rows.pixelBytes = props.DIBChannels;
    rows.width = static_cast<JDIMENSION>(props.DIBWidth);
    // DIBHeight is not INT_MIN here in practice, but negate in 64 bits all the same.
    const long long height = props.DIBHeight;
    rows.height = static_cast<JDIMENSION>(height < 0 ? -height : height);
    rows.topRowFirst = props.DIBHeight > 0;
    rows.stride = static_cast<size_t>(rows.width) * static_cast<size_t>(rows.pixelBytes) +
                  static_cast<size_t>(props.DIBPadBytes);
    return IJL_OK;
}

}  // namespace zova::ijl
