// The options the loaders take.
#pragma once

#include "zova.h"

namespace zova {

constexpr DWORD kKnownLoadFlags = ZOVA_LOAD_STANDARD_ANIMATION | ZOVA_LOAD_ALPHA;

// Named decision, RefuseUnknownFlags: a bit this library does not know may
// be an option of a later version that changes what the picture is; loading
// without it would hand the host a picture other than the one it asked for,
// so such a load is refused (0) before anything is read.
inline bool KnownLoadFlags(DWORD flags) { return (flags & ~kKnownLoadFlags) == 0; }

}  // namespace zova
