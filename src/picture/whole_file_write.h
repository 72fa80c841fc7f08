// The last step of every save: the file's parts, made in memory, one after
// another, put in place whole or not at all (kernel/replacing_file.h).
#pragma once

#include <initializer_list>
#include <span>

#include "zova_platform.h"

namespace zova {

using FilePart = std::span<const BYTE>;

// Writes the parts as `fileName`, replacing an existing file. ERROR_SUCCESS,
// or the failure table's code for the step that failed (ReasonFileFailed:
// ERROR_PATH_NOT_FOUND, ERROR_ACCESS_DENIED, ERROR_DISK_FULL, ...), and
// ERROR_INVALID_PARAMETER for a null or empty name or one that is no file's.
// Each reason is read from the failed call before the temporary file's
// removal could touch the last error. Nothing is left behind on failure.
DWORD WriteWholeFile(LPCWSTR fileName, std::initializer_list<FilePart> parts);

}  // namespace zova
