// The table of open files behind the HANDLE values CreateFileW gives out.
//
// A handle is a number the table chose, never a pointer, so a stale or
// foreign handle is simply not found instead of being followed.
#pragma once

#include <optional>

#include "zova_platform.h"

namespace zova::platform {

struct OpenFile {
    int descriptor = -1;
    bool canRead = false;
    bool canWrite = false;
};

// Adds a file and returns its new handle; the table owns the descriptor from
// now on. None when the table cannot grow (the descriptor is then closed).
std::optional<HANDLE> AddOpenFile(const OpenFile& file);

// The file behind a handle, none for a handle the table does not hold.
std::optional<OpenFile> FindOpenFile(HANDLE handle);

// Takes a file out of the table and gives it back for closing; none for an
// unknown handle.
std::optional<OpenFile> RemoveOpenFile(HANDLE handle);

}  // namespace zova::platform
