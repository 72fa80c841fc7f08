#include "gif/lzw/lzw_pixel_sink.h"

namespace zova::gif {

void LzwPixelSink::PutAtRowEdge(unsigned value) {
    if (column_ == area_.width) {
        // The row advances as the next pixel arrives, not as a row fills.
        // Named decision, DropAfterLastPass: pixels past the last row (of a
        // plain image, or after the fourth pass) have no row and are dropped,
        // rather than written over row 0; the row stops at height.
        column_ = 0;
        if (rowInImage_ < area_.height)
            rowInImage_ = NextRowInOrder(rowInImage_, area_.height, area_.interlaced, pass_);
        row_ = rowInImage_ < area_.height ? StoredRow(rowInImage_) : nullptr;
    }
    // Pixels off the screen are counted but not stored.
    if (row_ && column_ < area_.storedWidth) row_[column_] = static_cast<uint8_t>(value);
    ++column_;
}

}  // namespace zova::gif
