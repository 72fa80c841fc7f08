// Writing a file so that it either appears whole or not at all.
#pragma once

#include <cstddef>

#include "zova_platform.h"

namespace zova {

// Writes to a temporary file beside the target and moves it over the target
// on Commit, replacing what was there. A writer destroyed without a
// successful Commit deletes its temporary file, so a failed save never leaves
// a partly written file behind, nor damages an existing one.
class ReplacingFile {
public:
    ReplacingFile() = default;
    ~ReplacingFile();
    ReplacingFile(const ReplacingFile&) = delete;
    ReplacingFile& operator=(const ReplacingFile&) = delete;

    // Creates the temporary file for `target`. False when it cannot be created
    // (a missing folder, no rights, no memory for its name).
    bool Open(LPCWSTR target);
    // Appends bytes; false when not all of them were written.
    bool Write(const void* bytes, size_t count);
    // Closes the temporary file and moves it over the target.
    bool Commit();

private:
    void Discard();

    WCHAR* target_ = nullptr;
    WCHAR* temporary_ = nullptr;
    HANDLE file_ = INVALID_HANDLE_VALUE;
};

}  // namespace zova
