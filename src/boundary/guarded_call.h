// The frame around the body of every exported function. Hosts call the
// library as a plain C module, often from languages that know nothing of C++
// exceptions; one that escaped would unwind through frames that cannot take it
// and end the host's process. Whatever the body throws (memory lacking in a
// container, anything a later change lets through) stops here, and the host
// sees the export's ordinary failure value instead.
#pragma once

#include <new>
#include <utility>

#include "zova_platform.h"

namespace zova {

// The body's result, or `failure` when the body throws anything at all, with
// the reason as the thread's last error: memory for a container that could
// not grow, invalid data for anything else (an input no step could handle).
// Whatever the body owns is released by its own destructors on the way out,
// so a failure here leaves no picture and no object behind.
template <typename Result, typename Body>
Result GuardedCall(Result failure, Body&& body) noexcept {
    try {
        return std::forward<Body>(body)();
    } catch (const std::bad_alloc&) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return failure;
    } catch (...) {
        SetLastError(ERROR_INVALID_DATA);
        return failure;
    }
}

}  // namespace zova
