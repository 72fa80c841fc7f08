/*
 * Pairs a view with an optional owning buffer; Keep moves that buffer out or copies the view.
 */
#include "picture/picture_bytes.h"

#include <algorithm>
#include <new>
#include <utility>

namespace zova {

PictureBytes PictureBytes::Lent(std::span<const uint8_t> bytes) noexcept { return PictureBytes(bytes, nullptr); }

PictureBytes PictureBytes::Read(FileBytes file) noexcept {
    // Taken before the move empties file.bytes; the heap block itself stays put.
    const std::span<const uint8_t> view = file.span();
    return PictureBytes(view, std::move(file.bytes));
}

std::unique_ptr<uint8_t[]> PictureBytes::Keep() noexcept {
    // Later calls copy through view_, so the buffer handed out must still be alive.
    if (owned_) return std::move(owned_);
    std::unique_ptr<uint8_t[]> copy(new (std::nothrow) uint8_t[view_.empty() ? 1 : view_.size()]);
    if (copy) std::copy(view_.begin(), view_.end(), copy.get());
    return copy;
}

}  // namespace zova
