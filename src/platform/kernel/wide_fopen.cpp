// The C runtime's _wfopen: a buffered stream opened by a UTF-16 name.
#include <cerrno>
#include <cstdio>
#include <string>

#include "kernel/unicode.h"
#include "zova_platform.h"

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
        return std::fopen(nativeName->c_str(), nativeMode->c_str());
    } catch (...) {
        errno = ENOMEM;
        return nullptr;
    }
}
