/*
 * Builds a complete GIF89a file in memory from a description of its screen, palettes and images.
 * MakeGifFile writes the header and any global table, then for each image an optional transparency
 * block, a descriptor, an optional local table and the pixel data. PutImageData feeds palette
 * indices to a CodeWriter, which packs them as 9-bit codes. No repeated strings are looked up, so
 * the data is valid LZW but is not compressed. Each helper appends to the same vector, so the
 * order of the calls is the order of the bytes.
 */
#include "gif_writer.h"

namespace zova::test {
namespace {

// Low byte first, as GIF requires: 320 becomes 40 01 in hex. Bits above the sixteenth are lost.
void Put16(std::vector<uint8_t>& out, int value) {
    out.push_back(static_cast<uint8_t>(value));
    out.push_back(static_cast<uint8_t>(value >> 8));
}

// Size field of a colour table: 2^(field + 1) entries hold the palette.
int TableSizeField(size_t entries) {
    // Five entries pass over 2 and 4 and stop at 8, giving field 2. Two entries or fewer give 0.
    int field = 0;
    while ((size_t{2} << field) < entries) ++field;
    return field;
}

void PutTable(std::vector<uint8_t>& out, const std::vector<RGBQUAD>& palette) {
    // The table must have the full size its field announces, so a palette of 5 colours is padded
    // with black to 8 entries, or 24 bytes.
    const size_t entries = size_t{2} << TableSizeField(palette.size());
    for (size_t i = 0; i < entries; ++i) {
        const RGBQUAD c = i < palette.size() ? palette[i] : RGBQUAD{0, 0, 0, 0};
        out.push_back(c.rgbRed);
        out.push_back(c.rgbGreen);
        out.push_back(c.rgbBlue);
    }
}

// Codes of 9 bits, least significant bit first, cut into sub-blocks.
class CodeWriter {
public:
    void Put(unsigned code) {
        // Fewer than 8 bits wait between calls, so a new code never overflows bits_. A first code
        // of 256 gives the byte 00 and leaves a single 1 bit waiting.
        bits_ |= code << count_;
        count_ += kCodeWidth;
        while (count_ >= 8) {
            bytes_.push_back(static_cast<uint8_t>(bits_));
            bits_ >>= 8;
            count_ -= 8;
        }
    }
    void Finish(std::vector<uint8_t>& out) {
        // Leftover bits go out as a last byte filled up with zeros. 612 bytes then become
        // sub-blocks of 255, 255 and 102, and a zero length ends the chain.
        if (count_ > 0) bytes_.push_back(static_cast<uint8_t>(bits_));
        for (size_t i = 0; i < bytes_.size(); i += 255) {
            const size_t length = bytes_.size() - i < 255 ? bytes_.size() - i : 255;
            out.push_back(static_cast<uint8_t>(length));
            out.insert(out.end(), bytes_.begin() + static_cast<long>(i), bytes_.begin() + static_cast<long>(i + length));
        }
        out.push_back(0);
    }

    static constexpr int kCodeWidth = 9;

private:
    std::vector<uint8_t> bytes_;
    unsigned bits_ = 0;
    int count_ = 0;
};

// Minimum code size 8: clear 256, end 257, first free entry 258. After a
// clear, each literal code but the first adds one table entry; clearing
// every 250 codes keeps the table far below 512, where the width would grow.
constexpr int kMinimumCodeSize = 8;
constexpr unsigned kClearCode = 256;
constexpr unsigned kEndCode = 257;
constexpr int kCodesPerClear = 250;

void PutImageData(std::vector<uint8_t>& out, const GifImageSpec& image) {
    std::vector<int> rowOrder;
    if (image.interlaced) {
        // For a height of 10 the rows come out as 0, 8, 4, 2, 6, 1, 3, 5, 7, 9.
        const int starts[4] = {0, 4, 2, 1};
        const int steps[4] = {8, 8, 4, 2};
        for (int pass = 0; pass < 4; ++pass)
            for (int row = starts[pass]; row < image.height; row += steps[pass]) rowOrder.push_back(row);
    } else {
        for (int row = 0; row < image.height; ++row) rowOrder.push_back(row);
    }
    out.push_back(kMinimumCodeSize);
    CodeWriter codes;
    // Starting at the limit makes a clear code come before the first pixel.
    int sinceClear = kCodesPerClear;
    for (const int row : rowOrder) {
        for (int x = 0; x < image.width; ++x) {
            if (sinceClear == kCodesPerClear) {
                codes.Put(kClearCode);
                sinceClear = 0;
            }
            // The indices are stored row by row from the top even for interlaced images, and must
            // number at least width times height.
            codes.Put(image.indices[static_cast<size_t>(row) * image.width + x]);
            ++sinceClear;
        }
    }
    codes.Put(kEndCode);
    codes.Finish(out);
}

}  // namespace

std::vector<uint8_t> MakeGifFile(const GifFileSpec& layout) {
    std::vector<uint8_t> out = {'G', 'I', 'F', '8', '9', 'a'};
    Put16(out, layout.screenWidth);
    Put16(out, layout.screenHeight);
    const bool global = !layout.globalPalette.empty();
    out.push_back(static_cast<uint8_t>((global ? 0x80 : 0) | 0x70 | (global ? TableSizeField(layout.globalPalette.size()) : 0)));
    out.push_back(static_cast<uint8_t>(layout.backgroundIndex));
    out.push_back(0);  // aspect ratio
    if (global) PutTable(out, layout.globalPalette);
    for (const GifImageSpec& image : layout.images) {
        // A negative index means no transparency; 0 is an ordinary palette entry and may be
        // transparent.
        if (image.transparentIndex >= 0) {
            // Graphic control extension: transparency flag, no delay, the index.
            out.insert(out.end(), {0x21, 0xF9, 0x04, 0x01, 0x00, 0x00, static_cast<uint8_t>(image.transparentIndex), 0x00});
        }
        out.push_back(0x2C);
        Put16(out, image.left);
        Put16(out, image.top);
        Put16(out, image.width);
        Put16(out, image.height);
        const bool local = !image.localPalette.empty();
        out.push_back(static_cast<uint8_t>((local ? 0x80 : 0) | (image.interlaced ? 0x40 : 0) |
                                           (local ? TableSizeField(image.localPalette.size()) : 0)));
        if (local) PutTable(out, image.localPalette);
        PutImageData(out, image);
    }
    out.push_back(0x3B);
    return out;
}

}  // namespace zova::test
