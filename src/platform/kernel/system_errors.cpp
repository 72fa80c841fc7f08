/*
 * Translates errno values into Windows error codes through a fixed table, and settles by a file
 * system query which code a missing name gets.
 */
#include "kernel/system_errors.h"

#include <cerrno>
#include <sys/stat.h>

namespace zova::platform {

DWORD ErrorFromErrno(int error) {
    switch (error) {
    case 0: return ERROR_SUCCESS;
    case ENOENT: return ERROR_FILE_NOT_FOUND;
    case ENOTDIR:
    case ELOOP: return ERROR_PATH_NOT_FOUND;
    case EACCES:
    case EPERM:
    case EISDIR:
    case EROFS:
    case ETXTBSY:
    case EBUSY: return ERROR_ACCESS_DENIED;
    case EEXIST:
    case ENOTEMPTY: return ERROR_ALREADY_EXISTS;
    case ENAMETOOLONG: return ERROR_FILENAME_EXCED_RANGE;
    case EMFILE:
    case ENFILE: return ERROR_TOO_MANY_OPEN_FILES;
    case ENOMEM: return ERROR_NOT_ENOUGH_MEMORY;
    case ENOSPC:
    case EDQUOT: return ERROR_DISK_FULL;
    case EXDEV: return ERROR_NOT_SAME_DEVICE;
    case EBADF: return ERROR_INVALID_HANDLE;
    case EINVAL: return ERROR_INVALID_PARAMETER;
    // Values without a closer match share one general code.
    default: return ERROR_GEN_FAILURE;
    }
}

DWORD ErrorForMissingName(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    // A bare name lies in the current directory.
    if (slash == std::string::npos) return ERROR_FILE_NOT_FOUND;
    // For "/a" the prefix would be empty, so the root is named; "/a/b" gives "/a".
    const std::string folder = slash == 0 ? std::string("/") : path.substr(0, slash);
    struct stat status {};
    // stat may overwrite errno, so save it beforehand if still needed.
    if (stat(folder.c_str(), &status) == 0 && S_ISDIR(status.st_mode)) return ERROR_FILE_NOT_FOUND;
    return ERROR_PATH_NOT_FOUND;
}

}  // namespace zova::platform
