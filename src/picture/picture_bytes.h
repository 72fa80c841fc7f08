// The bytes of one picture file as a load hands them to a decoder: the
// buffer the file was read into, which the picture may keep, or a host's
// block, which is only lent for the call. Every decoder reads the span;
// only a decoder whose picture keeps the bytes (an animation composed on
// demand) asks for them to keep, and gets the read buffer itself or a copy.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

#include "picture/file_bytes.h"

namespace zova {

class PictureBytes {
public:
    // A host's bytes: read in place, copied only where a picture keeps them.
    static PictureBytes Lent(std::span<const uint8_t> bytes) noexcept;
    // A file's bytes as ReadWholeFile gave them (without a failure): the
    // buffer is handed on where a picture keeps them.
    static PictureBytes Read(FileBytes file) noexcept;

    PictureBytes(PictureBytes&&) noexcept = default;
    PictureBytes& operator=(PictureBytes&&) noexcept = default;

    std::span<const uint8_t> span() const { return view_; }
    size_t size() const { return view_.size(); }
    bool empty() const { return view_.empty(); }

    // The bytes for a picture to keep beyond the load: the read buffer itself
    // (once), or a copy of lent bytes; null when memory is lacking. span()
    // views the same bytes as long as what it returned lives (a read buffer)
    // or the host's block does (lent bytes).
    std::unique_ptr<uint8_t[]> Keep() noexcept;

private:
    PictureBytes(std::span<const uint8_t> view, std::unique_ptr<uint8_t[]> owned) noexcept
        : view_(view), owned_(std::move(owned)) {}

    std::span<const uint8_t> view_;
    // The read buffer behind view_ until Keep hands it on; null for lent bytes.
    std::unique_ptr<uint8_t[]> owned_;
};

}  // namespace zova
