// A picture handle owned for the length of a test: freed on scope exit.
#pragma once

#include <utility>

#include "zova.h"

namespace zova::test {

// Frees its picture on scope exit (ZOVA_FreePicture ignores 0 and -1).
class ScopedPicture {
public:
    explicit ScopedPicture(HZOVA handle = 0) : handle_(handle) {}
    ~ScopedPicture() { ZOVA_FreePicture(handle_); }
    ScopedPicture(const ScopedPicture&) = delete;
    ScopedPicture& operator=(const ScopedPicture&) = delete;
    ScopedPicture(ScopedPicture&& other) noexcept : handle_(std::exchange(other.handle_, 0)) {}
    HZOVA get() const { return handle_; }
    // Gives up the handle without freeing it (the test frees it itself).
    HZOVA release() { return std::exchange(handle_, 0); }

private:
    HZOVA handle_;
};

}  // namespace zova::test
