// Why a JPEG load or save failed, as a code of the library's failure table
// (README), where the codec or GDI refused; file steps are read by
// ReasonFileFailed (picture/failure_code.h).
#pragma once

#include "ijl.h"
#include "picture/failure_code.h"
#include "zova_platform.h"

namespace zova {

// The table's code for a GDI object the system would not make now: the GDI
// quota when the process holds that many objects, else memory.
DWORD ReasonGdiObjectRefused();

// The table's code for a failed read of the codec: memory for IJL_MEMORY_ERROR
// (the working-memory cap among it), else data that is not a JPEG we decode.
DWORD ReasonDecodeFailed(IJLERR result);

}  // namespace zova
