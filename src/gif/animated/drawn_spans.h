// Where a canvas was drawn on since some moment, as one span of columns a
// row: the rectangles drawn, joined row by row (with the columns between
// two of them in one row). Elsewhere the canvas is as it was then, so a
// comparison with what it held then need look nowhere else.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace zova::gif {

class DrawnSpans {
public:
    // For a canvas of `width` x `height` pixels, drawn all over so far.
    // Throws std::bad_alloc.
    DrawnSpans(int32_t width, int32_t height)
        : width_(std::max(width, 0)),
          height_(std::max(height, 0)),
          left_(static_cast<size_t>(height_), width_),
          right_(static_cast<size_t>(height_), 0) {}

    void All() { all_ = true; }
    void None() {
        // Only the rows drawn hold a span to take back.
        const int32_t top = all_ ? 0 : top_;
        const int32_t bottom = all_ ? height_ : bottom_;
        std::fill(left_.begin() + top, left_.begin() + bottom, width_);
        std::fill(right_.begin() + top, right_.begin() + bottom, 0);
        all_ = false;
        top_ = bottom_ = 0;
    }
    // A rectangle drawn, cut to the canvas.
    void Add(int32_t left, int32_t top, int32_t width, int32_t height) {
        if (all_ || width <= 0 || height <= 0) return;
        const int32_t x0 = std::max(left, 0), y0 = std::max(top, 0);
        const int32_t x1 = static_cast<int32_t>(std::min<int64_t>(int64_t{left} + width, width_));
        const int32_t y1 = static_cast<int32_t>(std::min<int64_t>(int64_t{top} + height, height_));
        if (x0 >= x1 || y0 >= y1) return;
        const bool none = top_ >= bottom_;
        top_ = none ? y0 : std::min(top_, y0);
        bottom_ = none ? y1 : std::max(bottom_, y1);
        for (int32_t y = y0; y < y1; ++y) {
            left_[static_cast<size_t>(y)] = std::min(left_[static_cast<size_t>(y)], x0);
            right_[static_cast<size_t>(y)] = std::max(right_[static_cast<size_t>(y)], x1);
        }
    }
    // Calls visit(from, to) with the pixels drawn as ranges of offsets into
    // the canvas (row after row), in order; spans that meet across rows, as
    // whole rows do, come as one range.
    template <class Visit>
    void ForEachRange(Visit&& visit) const {
        const size_t width = static_cast<size_t>(width_);
        if (all_) {
            if (width_ > 0 && height_ > 0) visit(size_t{0}, width * static_cast<size_t>(height_));
            return;
        }
        size_t from = 0, to = 0;
        for (int32_t y = top_; y < bottom_; ++y) {
            const int32_t left = left_[static_cast<size_t>(y)], right = right_[static_cast<size_t>(y)];
            if (left >= right) continue;
            const size_t rowStart = static_cast<size_t>(y) * width;
            if (to != from && to == rowStart + static_cast<size_t>(left)) {
                to = rowStart + static_cast<size_t>(right);
                continue;
            }
            if (to != from) visit(from, to);
            from = rowStart + static_cast<size_t>(left);
            to = rowStart + static_cast<size_t>(right);
        }
        if (to != from) visit(from, to);
    }

private:
    int32_t width_, height_;
    bool all_ = true;
    // The rows that hold a span, [top_, bottom_), and each row's span
    // [left_, right_), empty where left_ >= right_.
    int32_t top_ = 0, bottom_ = 0;
    std::vector<int32_t> left_, right_;
};

}  // namespace zova::gif
