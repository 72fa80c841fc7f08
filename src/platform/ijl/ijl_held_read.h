// A header read from memory, kept in its record from the parameter read to
// the image read that follows, so that a load reads its header once: the
// codec is made, and the markers up to the first scan parsed, one time
// rather than two.
//
// The image read goes on from the kept codec only when it is handed the same
// bytes: the same address and size, and the bytes the header took unchanged
// (a copy of them is kept and compared). Anything else is read from the
// start, as if nothing had been kept; so is a header longer than
// kMaxHeldHeaderBytes, whose comparison would cost more than reading it again.
#pragma once

#include <cstddef>
#include <memory>

#include "ijl.h"
#include "read_session.h"

// Defined at global scope, where ijl.h declares it for the record's field.
struct IjlHeldRead {
    zova::ijl::ReadSession session;
    // The bytes the header read took from the start of the buffer, as they were.
    std::unique_ptr<BYTE[]> header;
    size_t headerBytes = 0;
};

namespace zova::ijl {

// A JFIF photo's header (tables, frame and scan markers) takes some hundreds
// of bytes; a camera's EXIF block, tens of kilobytes, which the codec skips.
inline constexpr size_t kMaxHeldHeaderBytes = size_t{4} << 10;

// Keeps `held`, whose header read from the record's JPGBytes succeeded, in the
// record in place of anything held before; releases it instead when its header
// is too long to compare or memory for the copy is lacking.
void HoldHeaderRead(JPEG_CORE_PROPERTIES& props, std::unique_ptr<IjlHeldRead> held);

// Takes what the record holds out of it: the kept read when it came from the
// bytes the record's JPGBytes and JPGSizeBytes name now, else null (and what
// was held is released).
std::unique_ptr<IjlHeldRead> TakeHeldRead(JPEG_CORE_PROPERTIES& props);

// Releases what the record holds, if anything.
void ReleaseHeldRead(JPEG_CORE_PROPERTIES& props);

}  // namespace zova::ijl
