// The codec's fatal errors, brought back into the call that is running.
//
// libjpeg reports a fatal error by calling error_exit, which must not return.
// Ours jumps back to the setjmp of the running call with the failure code the
// current stage stands for; the call then releases everything through its one
// cleanup path. Messages are never printed: a damaged file is an ordinary
// outcome for the library, and its host has no console.
#pragma once

// ijl.h brings the platform's headers; they come before jpeglib.h, whose
// Windows configuration adopts the system's `boolean` when it is already there.
#include "ijl.h"

#include <csetjmp>
#include <cstdio>

#include <jpeglib.h>

namespace zova::ijl {

struct CodecErrorTrap {
    jpeg_error_mgr manager;  // first member: libjpeg hands back a pointer to it
    std::jmp_buf jump;
    // What a fatal error means at the current stage (header, decoding, ...).
    // An out-of-memory error (or a buffer beyond the memory cap) always
    // reports IJL_MEMORY_ERROR.
    IJLERR failure;
};

// Fills the trap's manager (silent, jumping) and returns it for cinfo.err.
jpeg_error_mgr* InstallErrorTrap(CodecErrorTrap& trap);

// Ends the running call with the given failure, from inside a codec callback.
[[noreturn]] void FailCodecCall(j_common_ptr codec, IJLERR failure);

}  // namespace zova::ijl
