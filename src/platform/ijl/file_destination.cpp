/*
 * Gathers the codec's output in one 64 KiB piece and writes each full piece, then the remainder,
 * to the file. A failed write jumps out through the trap, and committing the file is left to the
 * caller.
 */
#include "file_destination.h"

#include "codec_error_trap.h"

namespace zova::ijl {
namespace {

FileDestination& DestinationOf(j_compress_ptr codec) {
    return *reinterpret_cast<FileDestination*>(codec->dest);
}

void StartDestination(j_compress_ptr codec) {
    FileDestination& destination = DestinationOf(codec);
    destination.manager.next_output_byte = destination.buffer;
    destination.manager.free_in_buffer = kOutputPieceBytes;
}

boolean EmptyDestination(j_compress_ptr codec) {
    FileDestination& destination = DestinationOf(codec);
    // libjpeg calls this with the whole piece full, whatever free_in_buffer says.
    if (!destination.file->Write(destination.buffer, kOutputPieceBytes))
        FailCodecCall(reinterpret_cast<j_common_ptr>(codec), IJL_FILE_WRITE_ERROR);
    // Points the codec back at the start of the piece; without this its next byte would land past
    // the buffer's end.
    StartDestination(codec);
    return TRUE;
}

void FinishDestination(j_compress_ptr codec) {
    FileDestination& destination = DestinationOf(codec);
    // The last piece is usually partial: with 65,000 bytes still free, 65,536 - 65,000 = 536 are
    // written.
    const size_t used = kOutputPieceBytes - destination.manager.free_in_buffer;
    if (!destination.file->Write(destination.buffer, used))
        FailCodecCall(reinterpret_cast<j_common_ptr>(codec), IJL_FILE_WRITE_ERROR);
}

}  // namespace

void PrepareFileDestination(FileDestination& destination, ReplacingFile& file) {
    destination.file = &file;
    destination.manager.init_destination = StartDestination;
    destination.manager.empty_output_buffer = EmptyDestination;
    destination.manager.term_destination = FinishDestination;
}

}  // namespace zova::ijl
