// A new file written under a temporary name beside its final one and renamed
// into place only once complete, so that no failed or interrupted write leaves
// a partial file behind or spoils the file it was meant to replace.
#pragma once

#include <cstddef>
#include <memory>

#include "zova_platform.h"

namespace zova::ijl {

class ReplacingFile {
public:
    ReplacingFile() = default;
    // Deletes the temporary file unless Commit succeeded.
    ~ReplacingFile();
    ReplacingFile(const ReplacingFile&) = delete;
    ReplacingFile& operator=(const ReplacingFile&) = delete;

    // Creates a fresh temporary file in the final name's folder. False when
    // none can be created (missing folder, no right to write, no memory).
    bool Create(LPCWSTR finalName, size_t finalNameLength);

    // Writes all the bytes; false on any failure.
    bool Write(const void* bytes, size_t count);

    // Closes the temporary file and moves it over the final name. On failure
    // the temporary file is removed and the final name left as it was.
    bool Commit();

private:
    void Discard();

    LPCWSTR finalName_ = nullptr;
    std::unique_ptr<WCHAR[]> temporaryName_;
    HANDLE file_ = INVALID_HANDLE_VALUE;
    bool committed_ = false;
};

}  // namespace zova::ijl
