/*
 * Hands out a byte span in consecutive whole pieces.
 */
#include "gif/first_image/first_image_source.h"

#include <cstring>

namespace zova::gif {

bool ByteSource::Read(void* buffer, size_t count) const {
    // The offset never passes the size, so this subtraction cannot wrap; offset_ + count could.
    if (count > bytes_.size() - offset_) {
        offset_ = bytes_.size();
        return false;
    }
    if (count > 0) std::memcpy(buffer, bytes_.data() + offset_, count);
    offset_ += count;
    return true;
}

}  // namespace zova::gif
