// ZOVA_GetVersion: the version this library was built as, from the same
// macros the installed headers carry.
#include "boundary/guarded_call.h"
#include "zova.h"

static_assert(ZOVA_VERSION_MAJOR <= 0xFFFF && ZOVA_VERSION_MINOR <= 0xFF && ZOVA_VERSION_PATCH <= 0xFF,
              "the version does not fit its packed form");

extern "C" ZOVA_EXPORT DWORD ZOVA_CALL ZOVA_GetVersion(void) {
    return zova::GuardedCall<DWORD>(0, [] {
        return static_cast<DWORD>((ZOVA_VERSION_MAJOR << 16) | (ZOVA_VERSION_MINOR << 8) | ZOVA_VERSION_PATCH);
    });
}
