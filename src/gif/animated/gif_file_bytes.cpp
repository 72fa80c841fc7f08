#include "gif/animated/gif_file_bytes.h"

#include <new>

#include "zova_file_handle.h"

namespace zova::gif {

bool ReadGifFile(LPCWSTR path, std::unique_ptr<uint8_t[]>& bytes, size_t& size) noexcept {
    bytes.reset();
    size = 0;
    if (!path) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    FileHandle file(CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
    if (!file.valid()) return false;
    DWORD sizeHigh = 0;
    const DWORD fileSize = GetFileSize(file.get(), &sizeHigh);
    if (fileSize == INVALID_FILE_SIZE || sizeHigh != 0 || fileSize > kMaxGifFileBytes) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return false;
    }
    // One byte at least, so that an empty file still gives a block.
    std::unique_ptr<uint8_t[]> block(new (std::nothrow) uint8_t[fileSize > 0 ? fileSize : 1]);
    if (!block) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return false;
    }
    // Only the bytes that actually arrive count: a file that turns out
    // shorter than its size said must not leave unread memory inside a walk.
    size = file.Read(block.get(), fileSize);
    bytes = std::move(block);
    return true;
}

}  // namespace zova::gif
