// The last step of every BMP save: the file's parts, one after another, put
// in place whole or not at all (kernel/replacing_file.h).
#pragma once

#include <initializer_list>
#include <span>

#include "zova_platform.h"

namespace zova {

using FilePart = std::span<const BYTE>;

// Writes the parts as `fileName` (not null), replacing an existing file.
// ERROR_SUCCESS, or the failure table's code for the step that failed:
// ERROR_PATH_NOT_FOUND, ERROR_ACCESS_DENIED (also a step that names no
// reason of the table while creating or replacing) or ERROR_DISK_FULL (the
// same while writing). Nothing is left behind on failure.
DWORD WriteWholeFile(LPCWSTR fileName, std::initializer_list<FilePart> parts);

}  // namespace zova
