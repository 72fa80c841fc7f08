// The file functions of KERNEL32 over POSIX descriptors.
//
// Names are UTF-16 and reach the system as UTF-8; a name with an unpaired
// surrogate has no UTF-8 form and is refused (ERROR_INVALID_NAME). Names are
// passed on as they stand: no drive letters, and '\' is an ordinary character.
// Sharing modes are accepted and not enforced, as POSIX has no such locks.
// Handles are synchronous: an OVERLAPPED record is refused.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "kernel/file_handles.h"
#include "kernel/system_errors.h"
#include "kernel/unicode.h"
#include "zova_platform.h"

namespace zova::platform {
namespace {

// Bytes per read or write call; larger requests loop.
constexpr size_t kLargestTransfer = size_t{1} << 30;

// The UTF-8 form of a file name, or none with the last error set.
std::optional<std::string> NativeName(LPCWSTR name) {
    if (name == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return std::nullopt;
    }
    std::optional<std::string> native;
    try {
        native = Utf16ToUtf8Name(name);
    } catch (...) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return std::nullopt;
    }
    if (!native) {
        SetLastError(ERROR_INVALID_NAME);
        return std::nullopt;
    }
    if (native->empty()) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return std::nullopt;
    }
    return native;
}

void SetErrorForPath(int error, const std::string& path) {
    SetLastError(error == ENOENT ? ErrorForMissingName(path) : ErrorFromErrno(error));
}

// The read-only attribute of Windows, as these files carry it: a regular file
// whose owner may not write it. Root may write it all the same, while on
// Windows no one replaces a read-only file, so the bit is read, not tried.
bool IsReadOnlyFile(const struct stat& status) { return S_ISREG(status.st_mode) && (status.st_mode & S_IWUSR) == 0; }

int OpenRetrying(const std::string& path, int flags) {
    for (;;) {
        const int descriptor = open(path.c_str(), flags, 0666);
        if (descriptor >= 0 || errno != EINTR) return descriptor;
    }
}

struct OpenResult {
    int descriptor = -1;
    bool existed = false;
};

// Opens with the disposition's rules. For CREATE_ALWAYS and OPEN_ALWAYS the
// caller learns whether the file was there (Windows reports it through
// ERROR_ALREADY_EXISTS), so those try the existing file first and create only
// when it is missing, exclusively, so a file made meanwhile is noticed.
OpenResult OpenWithDisposition(const std::string& path, int baseFlags, DWORD disposition) {
    OpenResult result;
    switch (disposition) {
    case CREATE_NEW:
        // A new file, never one already there: O_EXCL fails on any name that
        // exists, a link too, dangling or not; O_NOFOLLOW says so once more.
        result.descriptor = OpenRetrying(path, baseFlags | O_CREAT | O_EXCL | O_NOFOLLOW);
        return result;
    case OPEN_EXISTING:
        result.descriptor = OpenRetrying(path, baseFlags);
        result.existed = true;
        return result;
    case TRUNCATE_EXISTING:
        result.descriptor = OpenRetrying(path, baseFlags | O_TRUNC);
        result.existed = true;
        return result;
    case CREATE_ALWAYS:
    case OPEN_ALWAYS: {
        const int truncate = disposition == CREATE_ALWAYS ? O_TRUNC : 0;
        for (int attempt = 0; attempt < 8; ++attempt) {
            result.descriptor = OpenRetrying(path, baseFlags | truncate);
            if (result.descriptor >= 0) {
                result.existed = true;
                return result;
            }
            if (errno != ENOENT) return result;
            result.descriptor = OpenRetrying(path, baseFlags | O_CREAT | O_EXCL);
            if (result.descriptor >= 0 || errno != EEXIST) return result;
        }
        return result;
    }
    default:
        errno = EINVAL;
        return result;
    }
}

// After a move: with MOVEFILE_WRITE_THROUGH the new name is made durable by
// flushing the folder that holds it. The move itself is done either way, so a
// failing flush does not make it a failure.
BOOL Moved(const std::string& newPath, DWORD flags) {
    if ((flags & MOVEFILE_WRITE_THROUGH) == 0) return TRUE;
    const size_t slash = newPath.find_last_of('/');
    const std::string folder = slash == std::string::npos ? std::string(".")
                               : slash == 0              ? std::string("/")
                                                         : newPath.substr(0, slash);
    const int descriptor = OpenRetrying(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor >= 0) {
        (void)fsync(descriptor);
        close(descriptor);
    }
    return TRUE;
}

}  // namespace
}  // namespace zova::platform

using namespace zova::platform;

extern "C" {

ZOVA_PLATFORM_API HANDLE WINAPI CreateFileW(LPCWSTR name, DWORD access, DWORD shareMode,
                                            LPSECURITY_ATTRIBUTES security, DWORD disposition, DWORD flags,
                                            HANDLE templateFile) {
    (void)shareMode;
    (void)security;
    (void)flags;
    (void)templateFile;
    const std::optional<std::string> path = NativeName(name);
    if (!path) return INVALID_HANDLE_VALUE;
    if (disposition < CREATE_NEW || disposition > TRUNCATE_EXISTING) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    const bool canRead = (access & GENERIC_READ) != 0;
    const bool canWrite = (access & GENERIC_WRITE) != 0;
    // Truncating needs the right to write, as on Windows.
    if (disposition == TRUNCATE_EXISTING && !canWrite) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    // CREATE_ALWAYS empties an existing file even for a handle that will only
    // read; the descriptor then needs write access for the truncation.
    const bool needsWrite = canWrite || disposition == CREATE_ALWAYS;
    int flagsForOpen = canRead && needsWrite ? O_RDWR : needsWrite ? O_WRONLY : O_RDONLY;
    // Non-blocking for the open, so that a FIFO does not hang us.
    flagsForOpen |= O_CLOEXEC | O_NOCTTY | O_NONBLOCK;

    const OpenResult opened = OpenWithDisposition(*path, flagsForOpen, disposition);
    if (opened.descriptor < 0) {
        const int error = errno;
        if (error == EEXIST && disposition == CREATE_NEW)
            SetLastError(ERROR_FILE_EXISTS);
        else
            SetErrorForPath(error, *path);
        return INVALID_HANDLE_VALUE;
    }
    // A folder opens for reading on POSIX; on Windows it is not a file. Nor
    // is a FIFO, socket or device met under an ordinary path: reading one
    // would wait for a writer that may never come.
    struct stat status {};
    if (fstat(opened.descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
        close(opened.descriptor);
        SetLastError(ERROR_ACCESS_DENIED);
        return INVALID_HANDLE_VALUE;
    }
    // O_NONBLOCK stays set: on Linux it changes nothing for a regular file,
    // and clearing it would cost two more system calls on every open.

    const std::optional<HANDLE> handle = AddOpenFile(OpenFile{opened.descriptor, canRead, canWrite});
    if (!handle) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return INVALID_HANDLE_VALUE;
    }
    const bool reportsExisting = disposition == CREATE_ALWAYS || disposition == OPEN_ALWAYS;
    SetLastError(reportsExisting && opened.existed ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
    return *handle;
}

// Reads until the request is met or the file ends; at the end of the file it
// succeeds with 0 bytes read.
ZOVA_PLATFORM_API BOOL WINAPI ReadFile(HANDLE file, LPVOID buffer, DWORD bytesToRead, LPDWORD bytesRead,
                                       LPOVERLAPPED overlapped) {
    if (bytesRead != nullptr) *bytesRead = 0;
    const std::optional<OpenFile> open = FindOpenFile(file);
    if (!open) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (overlapped != nullptr || (buffer == nullptr && bytesToRead > 0)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (!open->canRead) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    auto* bytes = static_cast<uint8_t*>(buffer);
    size_t done = 0;
    while (done < bytesToRead) {
        const size_t chunk = std::min<size_t>(bytesToRead - done, kLargestTransfer);
        const ssize_t got = read(open->descriptor, bytes + done, chunk);
        if (got < 0) {
            if (errno == EINTR) continue;
            const int error = errno;
            if (bytesRead != nullptr) *bytesRead = static_cast<DWORD>(done);
            return FailWithErrno(error, FALSE);
        }
        if (got == 0) break;
        done += static_cast<size_t>(got);
    }
    if (bytesRead != nullptr) *bytesRead = static_cast<DWORD>(done);
    return TRUE;
}

ZOVA_PLATFORM_API BOOL WINAPI WriteFile(HANDLE file, LPCVOID buffer, DWORD bytesToWrite, LPDWORD bytesWritten,
                                        LPOVERLAPPED overlapped) {
    if (bytesWritten != nullptr) *bytesWritten = 0;
    const std::optional<OpenFile> open = FindOpenFile(file);
    if (!open) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (overlapped != nullptr || (buffer == nullptr && bytesToWrite > 0)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (!open->canWrite) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    const auto* bytes = static_cast<const uint8_t*>(buffer);
    size_t done = 0;
    while (done < bytesToWrite) {
        const size_t chunk = std::min<size_t>(bytesToWrite - done, kLargestTransfer);
        const ssize_t put = write(open->descriptor, bytes + done, chunk);
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) {
            const int error = put == 0 ? ENOSPC : errno;
            if (bytesWritten != nullptr) *bytesWritten = static_cast<DWORD>(done);
            return FailWithErrno(error, FALSE);
        }
        done += static_cast<size_t>(put);
    }
    if (bytesWritten != nullptr) *bytesWritten = static_cast<DWORD>(done);
    return TRUE;
}

ZOVA_PLATFORM_API DWORD WINAPI GetFileSize(HANDLE file, LPDWORD sizeHigh) {
    const std::optional<OpenFile> open = FindOpenFile(file);
    if (!open) {
        SetLastError(ERROR_INVALID_HANDLE);
        return INVALID_FILE_SIZE;
    }
    struct stat status {};
    if (fstat(open->descriptor, &status) != 0) return FailWithErrno(errno, INVALID_FILE_SIZE);
    const auto size = static_cast<uint64_t>(status.st_size);
    if (sizeHigh != nullptr) *sizeHigh = static_cast<DWORD>(size >> 32);
    // The low half may itself be 0xFFFFFFFF; the caller tells that apart by the last error.
    SetLastError(ERROR_SUCCESS);
    return static_cast<DWORD>(size);
}

ZOVA_PLATFORM_API BOOL WINAPI FlushFileBuffers(HANDLE file) {
    const std::optional<OpenFile> open = FindOpenFile(file);
    if (!open) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    // Windows needs the right to write; a late write error (a full disk
    // found only now) is reported here.
    if (!open->canWrite) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    while (fsync(open->descriptor) != 0) {
        if (errno != EINTR) return FailWithErrno(errno, FALSE);
    }
    return TRUE;
}

ZOVA_PLATFORM_API BOOL WINAPI CloseHandle(HANDLE object) {
    // The current-process pseudo handle needs no closing and closes without effect.
    if (object == GetCurrentProcess()) return TRUE;
    const std::optional<OpenFile> open = RemoveOpenFile(object);
    if (!open) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    // The descriptor is released even when close reports a late write error.
    if (close(open->descriptor) != 0 && errno != EINTR) return FailWithErrno(errno, FALSE);
    return TRUE;
}

ZOVA_PLATFORM_API BOOL WINAPI DeleteFileW(LPCWSTR name) {
    const std::optional<std::string> path = NativeName(name);
    if (!path) return FALSE;
    if (unlink(path->c_str()) != 0) {
        SetErrorForPath(errno, *path);
        return FALSE;
    }
    return TRUE;
}

ZOVA_PLATFORM_API BOOL WINAPI MoveFileExW(LPCWSTR existingName, LPCWSTR newName, DWORD flags) {
    constexpr DWORD kCopyAllowed = 0x2;
    if ((flags & ~(MOVEFILE_REPLACE_EXISTING | kCopyAllowed | MOVEFILE_WRITE_THROUGH)) != 0 || newName == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const std::optional<std::string> from = NativeName(existingName);
    if (!from) return FALSE;
    const std::optional<std::string> to = NativeName(newName);
    if (!to) return FALSE;
    struct stat source {};
    if (lstat(from->c_str(), &source) != 0) {
        SetErrorForPath(errno, *from);
        return FALSE;
    }
    struct stat target {};
    const bool targetExists = lstat(to->c_str(), &target) == 0;
    if ((flags & MOVEFILE_REPLACE_EXISTING) != 0) {
        // Windows replaces files, never folders, and no read-only file.
        if (targetExists && (S_ISDIR(target.st_mode) || IsReadOnlyFile(target))) {
            SetLastError(ERROR_ACCESS_DENIED);
            return FALSE;
        }
        if (rename(from->c_str(), to->c_str()) != 0) {
            SetErrorForPath(errno, *to);
            return FALSE;
        }
        return Moved(*to, flags);
    }
    // Without the flag an existing target makes the move fail. The kernel
    // checks that atomically where it can; elsewhere the check above holds.
    if (renameat2(AT_FDCWD, from->c_str(), AT_FDCWD, to->c_str(), RENAME_NOREPLACE) == 0) return Moved(*to, flags);
    if (errno != EINVAL && errno != ENOSYS) {
        if (errno == EEXIST)
            SetLastError(ERROR_ALREADY_EXISTS);
        else
            SetErrorForPath(errno, *to);
        return FALSE;
    }
    if (targetExists) {
        SetLastError(ERROR_ALREADY_EXISTS);
        return FALSE;
    }
    if (rename(from->c_str(), to->c_str()) != 0) {
        SetErrorForPath(errno, *to);
        return FALSE;
    }
    return Moved(*to, flags);
}

// FILE_ATTRIBUTE_DIRECTORY for a folder; otherwise FILE_ATTRIBUTE_ARCHIVE, with
// FILE_ATTRIBUTE_READONLY where the owner may not write the file. A link is
// described itself, not what it points to, as a rename replaces the link.
ZOVA_PLATFORM_API DWORD WINAPI GetFileAttributesW(LPCWSTR name) {
    const std::optional<std::string> path = NativeName(name);
    if (!path) return INVALID_FILE_ATTRIBUTES;
    struct stat status {};
    if (lstat(path->c_str(), &status) != 0) {
        SetErrorForPath(errno, *path);
        return INVALID_FILE_ATTRIBUTES;
    }
    if (S_ISDIR(status.st_mode)) return FILE_ATTRIBUTE_DIRECTORY;
    return IsReadOnlyFile(status) ? FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_READONLY : FILE_ATTRIBUTE_ARCHIVE;
}

}  // extern "C"
