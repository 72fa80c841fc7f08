// One use of the JPEG codec's parameter record: zero-filled, made ready by
// ijlInit, and released by ijlFree when the scope ends, on every path.
#pragma once

#include "ijl.h"

namespace zova {

class CodecSession {
public:
    CodecSession() : ready_(ijlInit(&props_) == IJL_OK) {}
    ~CodecSession() {
        if (ready_) ijlFree(&props_);
    }
    CodecSession(const CodecSession&) = delete;
    CodecSession& operator=(const CodecSession&) = delete;

    bool ready() const { return ready_; }
    JPEG_CORE_PROPERTIES& props() { return props_; }

private:
    JPEG_CORE_PROPERTIES props_{};
    bool ready_;
};

}  // namespace zova
