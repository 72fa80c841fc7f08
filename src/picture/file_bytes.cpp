/*
 * Loads a file into one heap block sized from the file's length at opening. ReadWholeFile checks
 * that length before allocating, then reads in pieces, and each failure leaves through Failed,
 * which carries a reason and no bytes.
 */
#include "picture/file_bytes.h"

#include <algorithm>
#include <new>

#include "picture/failure_code.h"
#include "zova_file_handle.h"

namespace zova {
namespace {

FileBytes Failed(DWORD reason) {
    FileBytes result;
    result.failure = reason;
    return result;
}

}  // namespace

FileBytes ReadWholeFile(LPCWSTR path, uint64_t maxBytes) {
    if (!path) return Failed(ERROR_INVALID_PARAMETER);
    // Sharing for reading only: a file another process holds open for writing fails to open, which
    // ReasonFileFailed reports as ERROR_ACCESS_DENIED.
    FileHandle file(CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
    if (!file) return Failed(ReasonFileFailed(GetLastError(), FileStep::Open));

    DWORD sizeHigh = 0;
    SetLastError(ERROR_SUCCESS);
    const DWORD sizeLow = GetFileSize(file.get(), &sizeHigh);
    // The low half may be 0xFFFFFFFF for a real size; only the last error tells.
    if (sizeLow == INVALID_FILE_SIZE && GetLastError() != ERROR_SUCCESS)
        return Failed(ReasonFileFailed(GetLastError(), FileStep::Read));
    const uint64_t size = (static_cast<uint64_t>(sizeHigh) << 32) | sizeLow;
    // The SIZE_MAX test keeps the cast in the allocation from cutting the size short where size_t
    // is 32 bits.
    if (size > maxBytes || size > SIZE_MAX) return Failed(ERROR_NOT_ENOUGH_MEMORY);
    if (size == 0) return Failed(ERROR_INVALID_DATA);

    FileBytes result;
    result.bytes.reset(new (std::nothrow) uint8_t[static_cast<size_t>(size)]);
    if (!result.bytes) return Failed(ERROR_NOT_ENOUGH_MEMORY);
    // One ReadFile takes a DWORD count; read in pieces until the file ends.
    constexpr size_t kLargestRead = size_t{1} << 30;
    while (result.size < size) {
        // A file of 2.5 GiB asks for 1, 1 and 0.5 GiB; a shorter read just continues from where it
        // ended.
        const DWORD wanted = static_cast<DWORD>(std::min<uint64_t>(size - result.size, kLargestRead));
        DWORD got = 0;
        if (!ReadFile(file.get(), result.bytes.get() + result.size, wanted, &got, nullptr))
            return Failed(ReasonFileFailed(GetLastError(), FileStep::Read));
        if (got == 0) break;  // the file shrank meanwhile
        result.size += got;
    }
    if (result.size == 0) return Failed(ERROR_INVALID_DATA);
    return result;
}

}  // namespace zova
