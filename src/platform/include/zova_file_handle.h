// Owns a kernel file handle from CreateFileW, closed on scope exit unless
// released. Both failure values CreateFileW-like calls give (INVALID_HANDLE_VALUE
// and null) count as no handle.
#pragma once

#include "zova_platform.h"

namespace zova {

class FileHandle {
public:
    FileHandle() = default;
    explicit FileHandle(HANDLE handle) : handle_(handle) {}
    ~FileHandle() { reset(); }
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;
    FileHandle(FileHandle&& other) noexcept : handle_(other.release()) {}
    FileHandle& operator=(FileHandle&& other) noexcept {
        if (this != &other) {
            reset();
            handle_ = other.release();
        }
        return *this;
    }

    bool valid() const { return handle_ != INVALID_HANDLE_VALUE && handle_ != nullptr; }
    explicit operator bool() const { return valid(); }
    HANDLE get() const { return handle_; }
    HANDLE release() {
        HANDLE handle = handle_;
        handle_ = INVALID_HANDLE_VALUE;
        return handle;
    }
    void reset(HANDLE handle = INVALID_HANDLE_VALUE) {
        if (valid()) CloseHandle(handle_);
        handle_ = handle;
    }

    // Reads up to count bytes; the number that arrived (0 on a failed read).
    DWORD Read(void* buffer, DWORD count) const {
        DWORD got = 0;
        if (!ReadFile(handle_, buffer, count, &got, nullptr)) return 0;
        return got;
    }

private:
    HANDLE handle_ = INVALID_HANDLE_VALUE;
};

}  // namespace zova
