#include "gif/first_image/first_image_source.h"

#include <cerrno>
#include <cstring>

namespace zova::gif {
namespace {

DWORD FailureOfErrno(int error) {
    switch (error) {
    case ENOENT: return ERROR_FILE_NOT_FOUND;
    case EACCES:
    case EPERM:
    case EISDIR: return ERROR_ACCESS_DENIED;
    case ENOMEM: return ERROR_NOT_ENOUGH_MEMORY;
    default: return ERROR_INVALID_DATA;
    }
}

}  // namespace

StreamFile::StreamFile(LPCWSTR path) {
    errno = 0;
    file_ = _wfopen(path, ZOVA_W("rb"));
    if (!file_) openFailure_ = FailureOfErrno(errno);
}

StreamFile::~StreamFile() {
    if (file_) std::fclose(file_);
}

bool StreamFile::Read(void* buffer, size_t count) const {
    return count == 0 || std::fread(buffer, count, 1, file_) == 1;
}

bool MemorySource::Read(void* buffer, size_t count) const {
    if (count > bytes_.size() - offset_) {
        offset_ = bytes_.size();
        return false;
    }
    if (count > 0) std::memcpy(buffer, bytes_.data() + offset_, count);
    offset_ += count;
    return true;
}

}  // namespace zova::gif
