// libjpeg's destination into a file being written whole or not at all: the
// codec fills a piece buffer, and each full piece goes to the file.
#pragma once

// ijl.h brings the platform's headers before jpeglib.h (codec_error_trap.h says why).
#include "ijl.h"

#include <cstddef>
#include <cstdio>

#include <jpeglib.h>

#include "kernel/replacing_file.h"

namespace zova::ijl {

// Encoded bytes are gathered into pieces of this size before each file write.
inline constexpr size_t kOutputPieceBytes = 64 * 1024;

struct FileDestination {
    jpeg_destination_mgr manager;  // first member: libjpeg hands back a pointer to it
    ReplacingFile* file;
    JOCTET buffer[kOutputPieceBytes];
};

// Sets the destination's callbacks over `file`. A failed file write ends the
// codec call with IJL_FILE_WRITE_ERROR.
void PrepareFileDestination(FileDestination& destination, ReplacingFile& file);

}  // namespace zova::ijl
