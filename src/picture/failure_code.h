// The codes a failed call of the library leaves as the thread's last error,
// one table for every export (README, "Why a call failed"):
//
//   ERROR_FILE_NOT_FOUND       no such file (or resource)
//   ERROR_PATH_NOT_FOUND       no such folder
//   ERROR_ACCESS_DENIED        not allowed, or the target is read-only
//   ERROR_INVALID_DATA         not a picture the library reads, or undecodable
//   ERROR_NOT_SUPPORTED        a format or depth the call does not take
//   ERROR_NOT_ENOUGH_MEMORY    out of memory, or over a picture budget
//   ERROR_NO_SYSTEM_RESOURCES  GDI quota reached
//   ERROR_INVALID_HANDLE       unknown handle
//   ERROR_INVALID_PARAMETER    bad argument
//   ERROR_DISK_FULL            disk full
//
// The system says more than that, and in more ways (a sharing violation, a
// missing resource name, a handle-level full disk); the host gets the one
// code of the table each stands for.
#pragma once

#include "zova_platform.h"

namespace zova {

// The table's code for what the system left after a call failed;
// `otherwise` when the system's code stands for nothing in the table (or is
// ERROR_SUCCESS: the call said nothing).
DWORD FailureCodeOf(DWORD systemError, DWORD otherwise);

// The same for GetLastError() now.
inline DWORD LastFailureCode(DWORD otherwise) { return FailureCodeOf(GetLastError(), otherwise); }

// After a platform call that reads something and makes GDI objects of it
// (LoadImageW, LoadBitmapW) failed: the reason it named; where it named none,
// ERROR_NO_SYSTEM_RESOURCES when the process is at its GDI quota (where the
// system's creation may fail without a word), else `otherwise`.
DWORD LastFailureOfGdiLoad(DWORD otherwise);

// The file step that failed: a code outside the table is read by what the
// step was doing.
enum class FileStep {
    Open,     // opening a file to read, or creating the new file beside a target
    Read,     // reading an open file
    Write,    // writing the new file's bytes
    Replace,  // flushing, closing and moving the new file over its target
};

// The table's code for a file call that failed with `systemError` (its
// GetLastError) during `step`. Codes of the table pass unchanged; a code
// outside it becomes the nearest cause, and one of no known cause (0 among
// them) becomes what the step fails of most: "not allowed" for opening,
// reading and replacing, a full disk for writing.
DWORD ReasonFileFailed(DWORD systemError, FileStep step);

// Why a GDI object could not be made, right after the creation failed:
// ERROR_NOT_ENOUGH_MEMORY when the system says so and the process is not at
// its GDI quota, otherwise ERROR_NO_SYSTEM_RESOURCES. (At the quota a
// system may say nothing at all: Wine leaves the last error as it was.)
DWORD GdiCreationFailure();

}  // namespace zova
