// The calling thread's last-error code, as KERNEL32 keeps it: one value per
// thread, set by the functions that fail and read back by the caller.
#include "zova_platform.h"

namespace {

thread_local DWORD threadLastError = ERROR_SUCCESS;

}  // namespace

extern "C" {

ZOVA_PLATFORM_API DWORD WINAPI GetLastError(void) { return threadLastError; }

ZOVA_PLATFORM_API void WINAPI SetLastError(DWORD error) { threadLastError = error; }

}  // extern "C"
