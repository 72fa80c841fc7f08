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
