/*
 * Draws an animation's frames one after another onto a single premultiplied canvas. Compose checks
 * the frame, takes the memory it may need, lets ApplyDisposal clear up after the frame before, and
 * then draws. A frame's own disposeOp is carried out only at the next Compose, from last_ and
 * saved_, so between calls the canvas is the frame as shown. Start must succeed first: a canvas of
 * size zero refuses every rectangle.
 */
#include "png/apng_composition.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace zova::png {
namespace {

constexpr size_t kBytesPerPixel = 4;

// The premultiplied source laid over the premultiplied destination:
// d' = s + d * (255 - sa) / 255, rounded.
inline void BlendOver(const uint8_t* source, uint8_t* destination) {
    const uint32_t keep = 255u - source[3];
    // Alpha goes through the same sum as the colours. A premultiplied colour is at most its alpha,
    // so the result fits a byte: source 100 with alpha 128 over 200 gives 100 + (200 * 127 + 127)
    // / 255 = 200.
    for (int i = 0; i < 4; ++i) destination[i] = static_cast<uint8_t>(source[i] + (destination[i] * keep + 127) / 255);
}

}  // namespace

DWORD ApngCanvas::Start(uint32_t width, uint32_t height) {
    canvas_.clear();
    saved_.clear();
    width_ = height_ = 0;
    composedAny_ = false;
    try {
        canvas_.assign(static_cast<size_t>(width) * height * kBytesPerPixel, 0);
    } catch (const std::bad_alloc&) {
        return ERROR_NOT_ENOUGH_MEMORY;
    }
    width_ = width;
    height_ = height;
    return ERROR_SUCCESS;
}

void ApngCanvas::Restart() {
    std::fill(canvas_.begin(), canvas_.end(), 0);
    // saved_ and last_ keep their old contents; this flag stops ApplyDisposal from using them.
    composedAny_ = false;
}

void ApngCanvas::ApplyDisposal() {
    if (!composedAny_) return;
    const size_t rowBytes = static_cast<size_t>(last_.width) * kBytesPerPixel;
    for (uint32_t y = 0; y < last_.height; ++y) {
        uint8_t* row = canvas_.data() + ((static_cast<size_t>(last_.y) + y) * width_ + last_.x) * kBytesPerPixel;
        if (last_.disposeOp == kDisposeBackground)
            std::memset(row, 0, rowBytes);
        else if (last_.disposeOp == kDisposePrevious)
            std::memcpy(row, saved_.data() + y * rowBytes, rowBytes);
    }
}

DWORD ApngCanvas::Compose(const ApngFrameControl& control, std::span<const uint8_t> framePixels) {
    // The sums are 64-bit because x = 0xFFFFFFFF with width 1 would wrap to 0 in 32 bits and pass.
    if (control.width == 0 || control.height == 0 || uint64_t{control.x} + control.width > width_ ||
        uint64_t{control.y} + control.height > height_ ||
        framePixels.size() != static_cast<size_t>(control.width) * control.height * kBytesPerPixel)
        return ERROR_INVALID_PARAMETER;
    ApngFrameControl frame = control;
    // A first frame has nothing before it to go back to.
    if (!composedAny_ && frame.disposeOp == kDisposePrevious) frame.disposeOp = kDisposeBackground;
    const size_t rowBytes = static_cast<size_t>(frame.width) * kBytesPerPixel;
    std::vector<uint8_t> saved;
    // The canvas must stay unchanged when the rectangle cannot be kept: take
    // the memory before anything is drawn or disposed.
    if (frame.disposeOp == kDisposePrevious) {
        try {
            saved.resize(rowBytes * frame.height);
        } catch (const std::bad_alloc&) {
            return ERROR_NOT_ENOUGH_MEMORY;
        }
    }
    // Disposal comes before the copy below, so that the rectangle kept is the one this frame is
    // really drawn on.
    ApplyDisposal();
    for (uint32_t y = 0; y < frame.height; ++y) {
        uint8_t* row = canvas_.data() + ((static_cast<size_t>(frame.y) + y) * width_ + frame.x) * kBytesPerPixel;
        if (!saved.empty()) std::memcpy(saved.data() + y * rowBytes, row, rowBytes);
        const uint8_t* source = framePixels.data() + y * rowBytes;
        for (uint32_t x = 0; x < frame.width; ++x) {
            uint8_t premultiplied[4];
            Premultiply(source + x * kBytesPerPixel, premultiplied);
            if (frame.blendOp == kBlendOver)
                BlendOver(premultiplied, row + x * kBytesPerPixel);
            else
                std::memcpy(row + x * kBytesPerPixel, premultiplied, kBytesPerPixel);
        }
    }
    // The old rectangle may go only now, since ApplyDisposal above still read it.
    saved_.swap(saved);
    last_ = frame;
    composedAny_ = true;
    return ERROR_SUCCESS;
}

}  // namespace zova::png
