/*
 * Measures the opened file and checks its size against the limit before allocating, then fills the
 * buffer with a single read.
 */
#include "kernel/read_file_bytes.h"

#include "zova_file_handle.h"
#include "zova_platform.h"

namespace zova::platform {

bool ReadFileBytes(LPCWSTR name, size_t maxBytes, std::vector<uint8_t>& bytes) {
    bytes.clear();
    FileHandle file(CreateFileW(name, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) return false;
    DWORD sizeHigh = 0;
    const DWORD sizeLow = GetFileSize(file.get(), &sizeHigh);
    // A file of 4 GiB - 1 bytes also has the low half 0xFFFFFFFF, so only the last error tells a
    // failure.
    if (sizeLow == INVALID_FILE_SIZE && GetLastError() != ERROR_SUCCESS) return false;
    const uint64_t size = (static_cast<uint64_t>(sizeHigh) << 32) | sizeLow;
    // One ReadFile call takes at most 4 GiB - 1 bytes.
    if (size > maxBytes || size > UINT32_MAX) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return false;
    }
    try {
        bytes.resize(static_cast<size_t>(size));
    } catch (...) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return false;
    }
    DWORD got = 0;
    // For an empty file data() may be null, which ReadFile accepts with a count of 0. Bytes
    // appended after the size was taken are left out.
    if (!ReadFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &got, nullptr)) {
        bytes.clear();
        return false;
    }
    // A file that shrank meanwhile gives what it still holds.
    bytes.resize(got);
    return true;
}

}  // namespace zova::platform
