#include "bmp_reader/rle_expander.h"

#include "zova_byte_cursor.h"

namespace zova::platform {
namespace {

// The stream is a sequence of byte pairs, rows from the bottom up:
//   n c         n > 0: an encoded run of n pixels. RLE8: n times index c.
//               RLE4: n pixels alternating the high and the low nibble of c.
//   00 00       end of line: to the start of the next row up
//   00 01       end of bitmap
//   00 02 dx dy delta: dx pixels right and dy rows up
//   00 n ...    n >= 3: an absolute run of n literal pixels (RLE8: n bytes;
//               RLE4: n nibbles, high nibble first), padded with zero bytes
//               to a whole number of 16-bit words
constexpr uint8_t kEscape = 0;
constexpr uint8_t kEndOfLine = 0;
constexpr uint8_t kEndOfBitmap = 1;
constexpr uint8_t kDelta = 2;

// Where the stream writes next, counted as in the stream: row 0 is the bottom.
class RunWriter {
public:
    RunWriter(const DibHeader& header, const ColourTable& table, DecodedImage& image)
        : width_(header.width), height_(header.height), table_(table), image_(image) {}

    // A run of count pixels must lie inside the current row.
    bool Fits(int count) const { return row_ < height_ && count <= width_ - column_; }
    void Put(uint8_t index) {
        image_.Put(column_, height_ - 1 - row_, table_.At(index));
        ++column_;
    }
    // A new line may leave the position just above the last row, where
    // nothing more can be written but an end of bitmap may still come.
    bool EndOfLine() {
        if (row_ >= height_) return false;
        ++row_;
        column_ = 0;
        return true;
    }
    bool Move(int right, int up) {
        if (right > width_ - column_ || up > height_ - row_) return false;
        column_ += right;
        row_ += up;
        return true;
    }
    // Every row has been reached: an end of data there ends the bitmap.
    bool PastLastRow() const { return row_ >= height_; }

private:
    int width_;
    int height_;
    int column_ = 0;
    int row_ = 0;
    const ColourTable& table_;
    DecodedImage& image_;
};

bool ReadAbsoluteRun(ByteCursor& cursor, int count, bool fourBit, RunWriter& writer) {
    if (!writer.Fits(count)) return false;
    const size_t dataBytes = fourBit ? (static_cast<size_t>(count) + 1) / 2 : static_cast<size_t>(count);
    const size_t paddedBytes = (dataBytes + 1) & ~size_t{1};
    std::span<const uint8_t> data;
    if (!cursor.Take(paddedBytes, data)) return false;
    for (int i = 0; i < count; ++i) {
        if (fourBit) {
            const uint8_t byte = data[static_cast<size_t>(i) / 2];
            writer.Put(i % 2 == 0 ? byte >> 4 : byte & 0x0F);
        } else {
            writer.Put(data[static_cast<size_t>(i)]);
        }
    }
    return true;
}

}  // namespace

bool ExpandRunLengthPixels(std::span<const uint8_t> stream, const DibHeader& header, const ColourTable& table,
                           DecodedImage& image) {
    const bool fourBit = header.encoding == PixelEncoding::Rle4;

    RunWriter writer(header, table, image);
    ByteCursor cursor(stream);
    for (;;) {
        uint8_t first = 0, second = 0;
        if (!cursor.ReadU8(first)) {
            // Streams that end right after their last row, without the end-of-
            // bitmap code, are accepted: every pixel they meant is there.
            return writer.PastLastRow();
        }
        if (!cursor.ReadU8(second)) return false;
        if (first != kEscape) {
            if (!writer.Fits(first)) return false;
            for (int i = 0; i < first; ++i) {
                if (fourBit)
                    writer.Put(i % 2 == 0 ? second >> 4 : second & 0x0F);
                else
                    writer.Put(second);
            }
            continue;
        }
        switch (second) {
        case kEndOfLine:
            if (!writer.EndOfLine()) return false;
            break;
        case kEndOfBitmap: return true;
        case kDelta: {
            uint8_t right = 0, up = 0;
            if (!cursor.ReadU8(right) || !cursor.ReadU8(up) || !writer.Move(right, up)) return false;
            break;
        }
        default:
            if (!ReadAbsoluteRun(cursor, second, fourBit, writer)) return false;
            break;
        }
    }
}

}  // namespace zova::platform
