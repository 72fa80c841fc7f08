// The Windows error code for a failed POSIX call.
#pragma once

#include <string>

#include "zova_platform.h"

namespace zova::platform {

// The code for errno after a call on a path or descriptor.
DWORD ErrorFromErrno(int error);

// The code for a name that does not exist: a missing file in an existing
// folder is ERROR_FILE_NOT_FOUND, a missing folder on the way ERROR_PATH_NOT_FOUND.
DWORD ErrorForMissingName(const std::string& path);

// Sets the last error from errno and returns what the caller returns on failure.
template <typename Result>
Result FailWithErrno(int error, Result failure) {
    SetLastError(ErrorFromErrno(error));
    return failure;
}

}  // namespace zova::platform
