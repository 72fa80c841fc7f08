// Why a JPEG load or save failed, as a code of the library's failure table
// (README): the system's codes folded into the few a host is told.
#pragma once

#include "ijl.h"
#include "zova_platform.h"

namespace zova {

// The file step that failed: a code outside the table is read by what the
// step was doing.
enum class FileStep {
    Open,     // opening a file to read, or creating the new file beside a target
    Read,     // reading an open file
    Write,    // writing the new file's bytes
    Replace,  // flushing, closing and moving the new file over its target
};

// The table's code for a file call that failed with `systemError` (its
// GetLastError) during `step`. Codes of the table pass unchanged; a code
// outside it becomes the nearest cause, and one of no known cause (0 among
// them) becomes what the step fails of most: "not allowed" for opening,
// reading and replacing, a full disk for writing.
DWORD ReasonFileFailed(DWORD systemError, FileStep step);

// The table's code for a GDI object the system would not make now: the GDI
// quota when the process holds that many objects, else memory.
DWORD ReasonGdiObjectRefused();

// The table's code for a failed read of the codec: memory for IJL_MEMORY_ERROR
// (the working-memory cap among it), else data that is not a JPEG we decode.
DWORD ReasonDecodeFailed(IJLERR result);

}  // namespace zova
