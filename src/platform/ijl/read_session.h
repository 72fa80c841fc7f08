// What one read from a file or from memory holds: the codec, its error trap
// and progress hook, and the input. Released on every path by the destructor.
#pragma once

#include <cstdio>

#include "codec_error_trap.h"

namespace zova::ijl {

// The codec object is zero-filled, which jpeg_destroy_decompress accepts even
// when creation never ran or failed.
struct ReadSession {
    CodecErrorTrap trap{};
    jpeg_decompress_struct codec{};
    jpeg_progress_mgr progress{};
    FILE* file = nullptr;
    // Reading from memory: the caller's bytes, used while the read runs.
    const BYTE* buffer = nullptr;
    DWORD bufferSize = 0;

    ReadSession() = default;
    ReadSession(const ReadSession&) = delete;
    ReadSession& operator=(const ReadSession&) = delete;
    ~ReadSession() {
        jpeg_destroy_decompress(&codec);
        if (file) std::fclose(file);
    }
};

}  // namespace zova::ijl
