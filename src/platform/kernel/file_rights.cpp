#include "kernel/file_rights.h"

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

#include "kernel/file_handles.h"
#include "kernel/system_errors.h"
#include "kernel/unicode.h"

namespace zova::platform {

bool ZovaTakeRightsOfFile(HANDLE file, LPCWSTR model) {
    const std::optional<OpenFile> open = FindOpenFile(file);
    if (!open) {
        SetLastError(ERROR_INVALID_HANDLE);
        return false;
    }
    std::optional<std::string> name;
    try {
        name = model ? Utf16ToUtf8Name(model) : std::nullopt;
    } catch (...) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return false;
    }
    if (!name) {
        SetLastError(ERROR_INVALID_NAME);
        return false;
    }
    struct stat status {};
    if (lstat(name->c_str(), &status) != 0) {
        if (errno == ENOENT || errno == ENOTDIR) return true;
        return FailWithErrno(errno, false);
    }
    if (!S_ISREG(status.st_mode)) return true;
    // Owner and group as the replaced file had them, as far as we may: root
    // keeps a user's file the user's, a member keeps its group. Refusals are
    // ordinary and leave the file ours.
    struct stat own {};
    if (fstat(open->descriptor, &own) != 0) return FailWithErrno(errno, false);
    if (own.st_gid != status.st_gid && fchown(open->descriptor, static_cast<uid_t>(-1), status.st_gid) == 0)
        own.st_gid = status.st_gid;
    if (own.st_uid != status.st_uid) (void)fchown(open->descriptor, status.st_uid, static_cast<gid_t>(-1));
    // The set-id and sticky bits stay behind: a picture is no program. The
    // group's bits were granted to the replaced file's group; a file left in
    // another group gets none, so no one reads it who could not read the old.
    mode_t bits = status.st_mode & (S_IRWXU | S_IRWXG | S_IRWXO);
    if (own.st_gid != status.st_gid) bits &= static_cast<mode_t>(~S_IRWXG);
    if (fchmod(open->descriptor, bits) != 0) return FailWithErrno(errno, false);
    return true;
}

}  // namespace zova::platform
