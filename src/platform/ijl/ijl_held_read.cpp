#include "ijl_held_read.h"

#include <cstring>
#include <new>
#include <utility>

namespace zova::ijl {
namespace {

// The bytes of the buffer the codec's memory source has passed, or 0 when the
// source no longer points into the buffer (it ran past the end and was fed
// an end marker of its own): such a read is not kept.
size_t BytesTaken(const ReadSession& session) {
    const jpeg_source_mgr* source = session.codec.src;
    if (!source || !session.buffer) return 0;
    const BYTE* const start = session.buffer;
    const BYTE* const end = start + session.bufferSize;
    const BYTE* const next = source->next_input_byte;
    if (next < start || next > end || source->bytes_in_buffer != static_cast<size_t>(end - next)) return 0;
    return static_cast<size_t>(next - start);
}

}  // namespace

void HoldHeaderRead(JPEG_CORE_PROPERTIES& props, std::unique_ptr<IjlHeldRead> held) {
    ReleaseHeldRead(props);
    const size_t taken = BytesTaken(held->session);
    if (taken == 0 || taken > kMaxHeldHeaderBytes) return;
    held->header.reset(new (std::nothrow) BYTE[taken]);
    if (!held->header) return;
    std::memcpy(held->header.get(), held->session.buffer, taken);
    held->headerBytes = taken;
    props.heldRead = held.release();
}

std::unique_ptr<IjlHeldRead> TakeHeldRead(JPEG_CORE_PROPERTIES& props) {
    std::unique_ptr<IjlHeldRead> held(std::exchange(props.heldRead, nullptr));
    if (!held) return nullptr;
    const bool sameBytes = props.JPGBytes == held->session.buffer && props.JPGSizeBytes == held->session.bufferSize &&
                           std::memcmp(props.JPGBytes, held->header.get(), held->headerBytes) == 0;
    if (!sameBytes) return nullptr;
    return held;
}

void ReleaseHeldRead(JPEG_CORE_PROPERTIES& props) { delete std::exchange(props.heldRead, nullptr); }

}  // namespace zova::ijl
