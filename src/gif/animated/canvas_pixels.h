// The in-memory compositors' canvas: 32-bit pixels, 0x00RRGGBB, rows top
// first, as a 32-bit top-down device-independent bitmap holds them and as a
// screen of 32 bits per pixel shows them; and a rectangle of it kept to be
// put back later.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "zova_platform.h"

namespace zova::gif {

// The depth of the canvas, and of the screens it is composed for.
constexpr int kCanvasBitsPerPixel = 32;

// What an opaque pixel of a canvas with alpha carries beside its colour;
// such a canvas's pixels are then premultiplied values as they stand.
constexpr uint32_t kOpaqueAlpha = 0xFF000000u;
// "No pixel" on a canvas with alpha: nothing, premultiplied.
constexpr uint32_t kNoPixelWithAlpha = 0;

inline uint32_t CanvasPixel(uint8_t red, uint8_t green, uint8_t blue) {
    return (uint32_t{red} << 16) | (uint32_t{green} << 8) | blue;
}

inline uint32_t CanvasPixel(COLORREF colour) {
    return CanvasPixel(GetRValue(colour), GetGValue(colour), GetBValue(colour));
}

// A canvas of `pixels` pixels, each `value`. The block comes zeroed (a
// memset), and another value is copied from the part already filled,
// doubling it: block copies, where a pixel-by-pixel fill stores 4 bytes at a
// time. Throws std::bad_alloc.
inline std::vector<uint32_t> FilledCanvas(size_t pixels, uint32_t value) {
    std::vector<uint32_t> canvas(pixels);
    if (value == 0 || pixels == 0) return canvas;
    uint32_t* const at = canvas.data();
    at[0] = value;
    for (size_t filled = 1; filled < pixels;) {
        const size_t copied = filled < pixels - filled ? filled : pixels - filled;
        std::memcpy(at + filled, at, copied * sizeof(uint32_t));
        filled += copied;
    }
    return canvas;
}

// What a rectangle of the canvas held, kept before an image is drawn over it.
class KeptRectangle {
public:
    void Keep(const uint32_t* canvas, int32_t canvasWidth, int32_t left, int32_t top, int32_t width,
              int32_t height) {
        left_ = left;
        top_ = top;
        width_ = width;
        height_ = height;
        kept_ = true;
        pixels_.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
        for (int32_t y = 0; y < height; ++y)
            std::memcpy(pixels_.data() + static_cast<size_t>(y) * width,
                        canvas + static_cast<size_t>(top + y) * canvasWidth + left,
                        static_cast<size_t>(width) * sizeof(uint32_t));
    }
    // Nothing is kept any more.
    void Forget() { kept_ = false; }
    // The rectangle PutBack writes: none when nothing is kept.
    int32_t left() const { return left_; }
    int32_t top() const { return top_; }
    int32_t columns() const { return kept_ ? width_ : 0; }
    int32_t rows() const { return kept_ ? height_ : 0; }
    // What the kept pixels take.
    uint64_t bytes() const { return pixels_.capacity() * sizeof(uint32_t); }
    // Puts back what was kept, if anything.
    void PutBack(uint32_t* canvas, int32_t canvasWidth) const {
        if (!kept_) return;
        for (int32_t y = 0; y < height_; ++y)
            std::memcpy(canvas + static_cast<size_t>(top_ + y) * canvasWidth + left_,
                        pixels_.data() + static_cast<size_t>(y) * width_,
                        static_cast<size_t>(width_) * sizeof(uint32_t));
    }

private:
    std::vector<uint32_t> pixels_;
    int32_t left_ = 0, top_ = 0, width_ = 0, height_ = 0;
    bool kept_ = false;
};

}  // namespace zova::gif
