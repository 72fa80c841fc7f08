/*
 * Gives libjpeg an in-memory destination through three callbacks and keeps a running count of its
 * output. The caller prepares the destination, runs the codec, then asks for the total. Each
 * switch of region must update the filled count and the region size together, since the total is
 * computed from both.
 */
#include "buffer_destination.h"

#include "codec_error_trap.h"

namespace zova::ijl {
namespace {

BufferDestination& DestinationOf(j_compress_ptr codec) {
    return *reinterpret_cast<BufferDestination*>(codec->dest);
}

void StartDestination(j_compress_ptr codec) {
    BufferDestination& destination = DestinationOf(codec);
    destination.filledBefore = 0;
    destination.currentRegion = destination.capacity;
    destination.manager.next_output_byte = destination.buffer;
    destination.manager.free_in_buffer = destination.capacity;
}

boolean EmptyDestination(j_compress_ptr codec) {
    BufferDestination& destination = DestinationOf(codec);
    // libjpeg calls this with the whole region full, whatever free_in_buffer says.
    destination.filledBefore += destination.currentRegion;
    if (destination.filledBefore > UINT32_MAX)
        FailCodecCall(reinterpret_cast<j_common_ptr>(codec), IJL_BUFFER_TOO_SMALL);
    destination.currentRegion = kOverflowPieceBytes;
    destination.manager.next_output_byte = destination.overflow;
    destination.manager.free_in_buffer = kOverflowPieceBytes;
    // TRUE lets compression go on; FALSE would make libjpeg suspend.
    return TRUE;
}

// The bytes are where they belong already; only their count is wanted.
void FinishDestination(j_compress_ptr) {}

}  // namespace

// Leaves free_in_buffer unset until the codec starts, so EncodedBytes has no meaning before then.
void PrepareBufferDestination(BufferDestination& destination, BYTE* buffer, size_t capacity) {
    destination.buffer = buffer;
    destination.capacity = capacity;
    destination.filledBefore = 0;
    destination.currentRegion = capacity;
    destination.manager.init_destination = StartDestination;
    destination.manager.empty_output_buffer = EmptyDestination;
    destination.manager.term_destination = FinishDestination;
}

uint64_t EncodedBytes(const BufferDestination& destination) {
    // With capacity 10000 and a 15000-byte file, two regions fill (10000 + 4096) and 3192 bytes
    // stay free: 14096 + (4096 - 3192) = 15000.
    return destination.filledBefore + (destination.currentRegion - destination.manager.free_in_buffer);
}

}  // namespace zova::ijl
