#include "jpeg/failure_reasons.h"

#include "picture/gdi_headroom.h"

namespace zova {
namespace {

// System codes a file call may give beside the table's own. Not every one has
// a name in the portable layer's headers, so they are named here by value.
constexpr DWORD kOutOfMemory = 14;          // ERROR_OUTOFMEMORY
constexpr DWORD kWriteProtected = 19;       // ERROR_WRITE_PROTECT
constexpr DWORD kSharingViolation = 32;     // ERROR_SHARING_VIOLATION
constexpr DWORD kLockViolation = 33;        // ERROR_LOCK_VIOLATION
constexpr DWORD kHandleDiskFull = 39;       // ERROR_HANDLE_DISK_FULL
constexpr DWORD kBadPathName = 161;         // ERROR_BAD_PATHNAME
constexpr DWORD kNotAFolderName = 267;      // ERROR_DIRECTORY

}  // namespace

DWORD ReasonFileFailed(DWORD systemError, FileStep step) {
    switch (systemError) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_ACCESS_DENIED:
    case ERROR_DISK_FULL:
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_INVALID_PARAMETER: return systemError;
    case kNotAFolderName: return ERROR_PATH_NOT_FOUND;
    case kWriteProtected:
    case kSharingViolation:
    case kLockViolation:
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS: return ERROR_ACCESS_DENIED;
    case kHandleDiskFull: return ERROR_DISK_FULL;
    case kOutOfMemory: return ERROR_NOT_ENOUGH_MEMORY;
    case ERROR_TOO_MANY_OPEN_FILES: return ERROR_NO_SYSTEM_RESOURCES;
    // A name no file can have (characters the file system refuses, or too long).
    case ERROR_INVALID_NAME:
    case kBadPathName:
    case ERROR_FILENAME_EXCED_RANGE: return ERROR_INVALID_PARAMETER;
    default: break;
    }
    // A write refused for a reason of its own (a file-size limit, a device
    // error) is, to the host, a disk that took no more.
    return step == FileStep::Write ? ERROR_DISK_FULL : ERROR_ACCESS_DENIED;
}

DWORD ReasonGdiObjectRefused() {
    // Counted with the default quota, as the GIF load's headroom is.
    const DWORD held = GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS);
    return held >= kGdiProcessQuota ? ERROR_NO_SYSTEM_RESOURCES : ERROR_NOT_ENOUGH_MEMORY;
}

DWORD ReasonDecodeFailed(IJLERR result) {
    return result == IJL_MEMORY_ERROR ? ERROR_NOT_ENOUGH_MEMORY : ERROR_INVALID_DATA;
}

}  // namespace zova
