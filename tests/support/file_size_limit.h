// A disk that fills up after a given number of bytes, for the test process.
//
// A real full file system needs a mount (root, and a system that lets a
// container mount), so the tests use the per-process file size limit instead:
// every write past the limit fails as a write to a full disk does, through
// the same WriteFile failure, on whatever file system the test folder is.
// Windows has no such limit; there the guard is not available.
#pragma once

#include <cstdint>

namespace zova::test {

class FileSizeLimit {
public:
    // Writes that would make any file longer than `bytes` fail while the
    // guard lives; the previous limit comes back with its destruction.
    explicit FileSizeLimit(uint64_t bytes);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

    // False where the platform has no such limit or refused it; the reason.
    bool active() const { return active_; }
    const char* reason() const { return reason_; }

private:
    bool active_ = false;
    const char* reason_ = "";
    uint64_t previousSoft_ = 0;
    void (*previousHandler_)(int) = nullptr;
};

}  // namespace zova::test
