/*
 * Implements all-or-nothing reads over a C file stream and a memory span.
 */
#include "gif/first_image/first_image_source.h"

#include <cstring>

namespace zova::gif {

StreamFile::StreamFile(LPCWSTR path) : file_(_wfopen(path, ZOVA_W("rb"))) {}

StreamFile::~StreamFile() {
    if (file_) std::fclose(file_);
}

bool StreamFile::Read(void* buffer, size_t count) const {
    // One item of count bytes makes a short read return 0; fread also returns 0 for an empty
    // request, hence the separate test.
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
