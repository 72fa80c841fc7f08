// The C runtime's _wfopen: a buffered stream opened by a UTF-16 name.
#include <cerrno>
#include <cstdio>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "kernel/unicode.h"
#include "zova_platform.h"

namespace {

// The open(2) flags of an fopen mode ("rb", "w+b", "ax", ...), or -1.
int OpenFlagsOfMode(const std::string& mode) {
    if (mode.empty()) return -1;
    const bool update = mode.find('+') != std::string::npos;
    int flags;
    switch (mode[0]) {
    case 'r': flags = update ? O_RDWR : O_RDONLY; break;
    case 'w': flags = (update ? O_RDWR : O_WRONLY) | O_CREAT | O_TRUNC; break;
    case 'a': flags = (update ? O_RDWR : O_WRONLY) | O_CREAT | O_APPEND; break;
    default: return -1;
    }
    if (mode.find('x') != std::string::npos) flags |= O_EXCL;
    return flags | O_CLOEXEC;
}

// Opens only regular files: a FIFO, socket or device under an ordinary path
// is no file on Windows, and opening or reading one could wait for ever. The
// descriptor is opened without blocking, checked, then made blocking again.
FILE* OpenRegularFileStream(const std::string& path, const std::string& mode) {
    const int flags = OpenFlagsOfMode(mode);
    if (flags < 0) {
        errno = EINVAL;
        return nullptr;
    }
    int descriptor;
    do {
        descriptor = open(path.c_str(), flags | O_NONBLOCK, 0666);
    } while (descriptor < 0 && errno == EINTR);
    if (descriptor < 0) return nullptr;
    struct stat status {};
    if (fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
        close(descriptor);
        errno = EACCES;
        return nullptr;
    }
    const int statusFlags = fcntl(descriptor, F_GETFL);
    if (statusFlags >= 0) fcntl(descriptor, F_SETFL, statusFlags & ~O_NONBLOCK);
    FILE* stream = fdopen(descriptor, mode.c_str());
    if (!stream) close(descriptor);
    return stream;
}

}  // namespace

extern "C" ZOVA_PLATFORM_API FILE* _wfopen(const WCHAR* name, const WCHAR* mode) {
    if (name == nullptr || mode == nullptr) {
        errno = EINVAL;
        return nullptr;
    }
    try {
        const std::optional<std::string> nativeName = zova::platform::Utf16ToUtf8Name(name);
        std::optional<std::string> nativeMode = zova::platform::Utf16ToUtf8Name(mode);
        if (!nativeName || !nativeMode || nativeName->empty()) {
            errno = nativeName && nativeName->empty() ? ENOENT : EINVAL;
            return nullptr;
        }
        // ",ccs=UTF-8" and the like choose a text encoding on Windows; streams
        // here are bytes, so that part of the mode has nothing to do.
        const size_t encoding = nativeMode->find(',');
        if (encoding != std::string::npos) nativeMode->erase(encoding);
        return OpenRegularFileStream(*nativeName, *nativeMode);
    } catch (...) {
        errno = ENOMEM;
        return nullptr;
    }
}
