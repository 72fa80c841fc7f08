#include "picture/failure_code.h"

#include "picture/gdi_headroom.h"

namespace zova {

DWORD FailureCodeOf(DWORD systemError, DWORD otherwise) {
    switch (systemError) {
    case ERROR_FILE_NOT_FOUND:
    // A module without the bitmap asked for: no such resource.
    case ERROR_RESOURCE_DATA_NOT_FOUND:
    case ERROR_RESOURCE_TYPE_NOT_FOUND:
    case ERROR_RESOURCE_NAME_NOT_FOUND: return ERROR_FILE_NOT_FOUND;
    case ERROR_PATH_NOT_FOUND: return ERROR_PATH_NOT_FOUND;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_WRITE_PROTECT: return ERROR_ACCESS_DENIED;
    case ERROR_INVALID_DATA:
    // A file of no bytes, which the system will not map.
    case ERROR_FILE_INVALID: return ERROR_INVALID_DATA;
    case ERROR_NOT_SUPPORTED: return ERROR_NOT_SUPPORTED;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY: return ERROR_NOT_ENOUGH_MEMORY;
    case ERROR_NO_SYSTEM_RESOURCES: return ERROR_NO_SYSTEM_RESOURCES;
    case ERROR_INVALID_HANDLE: return ERROR_INVALID_HANDLE;
    // A name the file system cannot take is a bad argument.
    case ERROR_INVALID_NAME:
    case ERROR_FILENAME_EXCED_RANGE:
    case ERROR_INVALID_PARAMETER: return ERROR_INVALID_PARAMETER;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL: return ERROR_DISK_FULL;
    default: return otherwise;
    }
}

namespace {

// System codes a file call may give that the portable layer's headers do not
// name, named here by value.
constexpr DWORD kLockViolation = 33;        // ERROR_LOCK_VIOLATION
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
    case ERROR_WRITE_PROTECT:
    case ERROR_SHARING_VIOLATION:
    case kLockViolation:
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS: return ERROR_ACCESS_DENIED;
    case ERROR_HANDLE_DISK_FULL: return ERROR_DISK_FULL;
    case ERROR_OUTOFMEMORY: return ERROR_NOT_ENOUGH_MEMORY;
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

DWORD LastFailureOfGdiLoad(DWORD otherwise) {
    const DWORD named = LastFailureCode(ERROR_SUCCESS);
    if (named != ERROR_SUCCESS) return named;
    return GdiHeadroom() == 0 ? ERROR_NO_SYSTEM_RESOURCES : otherwise;
}

DWORD GdiCreationFailure() {
    const DWORD said = GetLastError();
    if (GdiHeadroom() == 0) return ERROR_NO_SYSTEM_RESOURCES;
    return FailureCodeOf(said, ERROR_NO_SYSTEM_RESOURCES) == ERROR_NOT_ENOUGH_MEMORY ? ERROR_NOT_ENOUGH_MEMORY
                                                                                    : ERROR_NO_SYSTEM_RESOURCES;
}

}  // namespace zova
