// Where the prefix-walking decoder's pixels go: the stored part of each row
// of an 8-bit bitmap's padded rows, in the order the rows arrive (interlaced
// or not), and the count that ends decoding once no further pixel can land
// on the screen.
#pragma once

#include <cstddef>
#include <cstdint>

#include "gif/lzw/image_area.h"
#include "gif/lzw/lzw_code_reader.h"

namespace zova::gif {

class LzwPixelSink {
public:
    // rows: storedHeight rows of stride bytes, written where pixels land.
    LzwPixelSink(uint8_t* rows, size_t stride, const ImageArea& area)
        : rows_(rows), stride_(stride), area_(area), needed_(PixelsReachingScreen(area)), row_(StoredRow(0)) {}

    // True once every pixel that can land on the screen has arrived.
    bool Done() const { return produced_ >= needed_; }
    // Pixels placed so far, in the data's order, those off the screen included.
    size_t produced() const { return produced_; }
    // Counts pixels just placed; true once done.
    bool Count(size_t count) {
        produced_ += count;
        return Done();
    }

    // The next pixel, the low 8 bits of value.
    ZOVA_GIF_HOT void Put(unsigned value) {
        if (row_ && column_ < area_.storedWidth) {
            row_[column_++] = static_cast<uint8_t>(value);
            return;
        }
        PutAtRowEdge(value);
    }
    // Where the next length pixels go when all of them land in the stored
    // part of the current row, else null; Advance(length) after writing them.
    uint8_t* RoomInRow(int32_t length) const {
        return row_ && column_ + length <= area_.storedWidth ? row_ + column_ : nullptr;
    }
    void Advance(int32_t length) { column_ += length; }

private:
    // A pixel past the stored part of a row: off the screen, the first of
    // the next row, or one with no row at all.
    void PutAtRowEdge(unsigned value);
    uint8_t* StoredRow(int32_t y) const {
        return y < area_.storedHeight ? rows_ + static_cast<size_t>(y) * stride_ : nullptr;
    }

    uint8_t* rows_;
    size_t stride_;
    ImageArea area_;
    size_t needed_;
    size_t produced_ = 0;
    int32_t rowInImage_ = 0;  // the row being filled; height once none is left
    int pass_ = 0;            // interlace pass of that row
    int32_t column_ = 0;      // next column to fill
    uint8_t* row_;            // the stored pixels of that row, null when it has none
};

}  // namespace zova::gif
