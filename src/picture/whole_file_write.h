// The last step of the saves that make a file's bytes in memory first: the
// bytes put in place whole or not at all (kernel/replacing_file.h).
#pragma once

#include <span>

#include "zova_platform.h"

namespace zova {

// Writes `bytes` as `fileName`, replacing an existing file. ERROR_SUCCESS,
// or the failure table's code for the step that failed (ReasonFileFailed:
// ERROR_PATH_NOT_FOUND, ERROR_ACCESS_DENIED, ERROR_DISK_FULL, ...), and
// ERROR_INVALID_PARAMETER for a name that is no file's. Each reason is read
// from the failed call before the temporary file's removal could touch the
// last error. Nothing is left behind on failure.
DWORD WriteWholeFile(LPCWSTR fileName, std::span<const BYTE> bytes);

}  // namespace zova
