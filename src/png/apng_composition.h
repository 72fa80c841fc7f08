// The frames of an animated PNG file composed on a canvas by the APNG
// format's rules, in memory: 32-bit blue, green, red, alpha
// values premultiplied by alpha (each colour c stored as c * a / 255,
// rounded), the form of the library's pictures with per-pixel alpha.
//
// For each frame in display order: the previous frame's dispose_op is
// applied (none: the canvas stays; background: its rectangle becomes
// transparent black; previous: its rectangle gets back what lay there before
// it was drawn), then the frame is drawn at its place by its blend_op
// (source: its pixels replace the rectangle's; over: they are laid over them
// by their alpha). The canvas is then the frame as shown. A play starts on a
// transparent black canvas; a first frame's dispose_op of previous acts as
// background, as the format asks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "png/apng_animation.h"
#include "zova_platform.h"

namespace zova::png {

// A straight 8-bit BGRA pixel premultiplied, each colour rounded to nearest.
inline void Premultiply(const uint8_t* straight, uint8_t* premultiplied) {
    const uint32_t alpha = straight[3];
    for (int i = 0; i < 3; ++i) premultiplied[i] = static_cast<uint8_t>((straight[i] * alpha + 127) / 255);
    premultiplied[3] = static_cast<uint8_t>(alpha);
}

class ApngCanvas {
public:
    ApngCanvas() = default;

    // A transparent black canvas of width x height pixels, ready for the
    // first frame. ERROR_SUCCESS, or ERROR_NOT_ENOUGH_MEMORY (the canvas is
    // then empty).
    DWORD Start(uint32_t width, uint32_t height);

    // Back to the start of a play: transparent black, the next frame first.
    void Restart();

    // The next frame, from its control and its decoded pixels: straight BGRA
    // of the frame's size, top row first (what DecodeApngFrame gives).
    // ERROR_INVALID_PARAMETER for pixels of another size or a rectangle off
    // the canvas (the canvas is then unchanged), ERROR_NOT_ENOUGH_MEMORY when
    // the rectangle to restore cannot be kept.
    DWORD Compose(const ApngFrameControl& control, std::span<const uint8_t> framePixels);

    uint32_t width() const { return width_; }
    uint32_t height() const { return height_; }
    // The canvas as shown after the last frame composed: premultiplied BGRA,
    // width x 4 bytes a row, top row first.
    std::span<const uint8_t> pixels() const { return canvas_; }

private:
    void ApplyDisposal();

    uint32_t width_ = 0;
    uint32_t height_ = 0;
    std::vector<uint8_t> canvas_;
    // The rectangle under the last frame as it was before that frame, for
    // dispose_op previous.
    std::vector<uint8_t> saved_;
    ApngFrameControl last_;
    bool composedAny_ = false;
};

}  // namespace zova::png
