/*
 * Builds GIF data in memory by appending blocks to one byte vector, in the order of the calls. An
 * image's colour indices are put in interlaced row order if asked, turned into LZW codes, packed
 * into bytes and cut into sub-blocks. Header has to run before an image that takes its code size
 * from the global table, since it leaves that table's bit count behind for Image.
 */
#include "gif_writer.h"

#include <utility>

#include <algorithm>
#include <cstddef>
#include <map>

#include "little_endian_writes.h"

namespace zova::test {
namespace {

constexpr int kMaxCodes = 4096;
constexpr int kMaxCodeWidth = 12;

// Packs codes of varying width into bytes, lowest bits first. Fewer than 8 bits stay behind after
// each Put, so the 64-bit accumulator has room for the next code.
class BitPacker {
public:
    // The 3-bit codes 4, 0 and 6 give the byte 0x84 and leave one bit waiting.
    void Put(unsigned code, int width) {
        accumulator_ |= static_cast<uint64_t>(code & ((1u << width) - 1)) << bits_;
        bits_ += width;
        while (bits_ >= 8) {
            out_.push_back(static_cast<uint8_t>(accumulator_));
            accumulator_ >>= 8;
            bits_ -= 8;
        }
    }
    // Zero bits fill up the last partial byte. The vector is moved out, so a packer serves one
    // stream.
    std::vector<uint8_t> Finish() {
        if (bits_ > 0) out_.push_back(static_cast<uint8_t>(accumulator_));
        bits_ = 0;
        accumulator_ = 0;
        return std::move(out_);
    }

private:
    std::vector<uint8_t> out_;
    uint64_t accumulator_ = 0;
    int bits_ = 0;
};

// Copies whole rows in the four GIF passes: a height of 8 gives the order 0, 4, 2, 6, 1, 3, 5, 7.
// The pixels must hold width x height entries, or the row copies run past their end.
std::vector<uint8_t> InterlacedOrder(const std::vector<uint8_t>& pixels, int width, int height) {
    std::vector<uint8_t> out;
    out.reserve(pixels.size());
    static constexpr int kStart[4] = {0, 4, 2, 1};
    static constexpr int kStep[4] = {8, 8, 4, 2};
    for (int pass = 0; pass < 4; ++pass) {
        for (int y = kStart[pass]; y < height; y += kStep[pass]) {
            out.insert(out.end(), pixels.begin() + static_cast<std::ptrdiff_t>(y) * width,
                       pixels.begin() + static_cast<std::ptrdiff_t>(y + 1) * width);
        }
    }
    return out;
}

}  // namespace

// Greedy LZW: prefix is the code of the longest run matched so far, and it goes out only when the
// next pixel does not extend it to a run in the table. Indices must be below the clear code. With
// a minimum code size of 2 and the default options, four zeros give 4, 0, 6, 0 at 3 bits, then the
// end code 5 at 4 bits.
std::vector<uint8_t> LzwEncode(const std::vector<uint8_t>& indices, int minimumCodeSize, LzwOptions options) {
    const unsigned clear = 1u << minimumCodeSize;
    const unsigned end = clear + 1;
    BitPacker packer;
    int width = minimumCodeSize + 1;
    unsigned next = clear + 2;
    std::map<std::pair<unsigned, uint8_t>, unsigned> table;
    auto reset = [&] {
        table.clear();
        width = minimumCodeSize + 1;
        next = clear + 2;
    };
    if (options.clearAtStart) packer.Put(clear, width);
    if (indices.empty()) {
        if (options.endCode) packer.Put(end, width);
        return packer.Finish();
    }
    unsigned prefix = indices[0];
    for (size_t i = 1; i < indices.size(); ++i) {
        const uint8_t pixel = indices[i];
        auto found = table.find({prefix, pixel});
        if (found != table.end()) {
            prefix = found->second;
            continue;
        }
        packer.Put(prefix, width);
        // The decoder adds its entry for this code one step later and widens
        // when its next code reaches 2^width: the same condition, seen here.
        if (next < kMaxCodes) {
            if (next == (1u << width) && width < kMaxCodeWidth) ++width;
            table[{prefix, pixel}] = next++;
        } else if (options.clearWhenFull) {
            // The clear code still goes out at the old width; the reset to the starting width has
            // to come after it.
            packer.Put(clear, width);
            reset();
        }
        prefix = pixel;
    }
    packer.Put(prefix, width);
    // On reading the last code the decoder adds an entry too, so the end code may already need the
    // next width.
    if (next < kMaxCodes && next == (1u << width) && width < kMaxCodeWidth) ++width;
    if (options.endCode) packer.Put(end, width);
    return packer.Finish();
}

std::vector<uint8_t> PackCodes(const std::vector<GifCode>& codes) {
    BitPacker packer;
    for (const GifCode& code : codes) packer.Put(code.value, code.width);
    return packer.Finish();
}

// The length is a single byte, so blockSize must be 1 to 255; 0 would never advance. At 255, 600
// bytes become blocks of 255, 255 and 90. Empty input leaves just the terminator, if asked.
std::vector<uint8_t> SubBlocks(const std::vector<uint8_t>& bytes, size_t blockSize, bool terminator) {
    std::vector<uint8_t> out;
    for (size_t at = 0; at < bytes.size(); at += blockSize) {
        const size_t length = std::min(blockSize, bytes.size() - at);
        out.push_back(static_cast<uint8_t>(length));
        out.insert(out.end(), bytes.begin() + static_cast<std::ptrdiff_t>(at),
                   bytes.begin() + static_cast<std::ptrdiff_t>(at + length));
    }
    if (terminator) out.push_back(0);
    return out;
}

// 5 entries give 2, a table of 8; up to 2 entries give 0; above 256 the field stays at 7.
int ColourTableSizeField(size_t entries) {
    int field = 0;
    while ((static_cast<size_t>(2) << field) < entries && field < 7) ++field;
    return field;
}

std::vector<uint8_t> FilledIndices(int width, int height, uint8_t index) {
    return std::vector<uint8_t>(static_cast<size_t>(width) * static_cast<size_t>(height), index);
}

// Writes as many entries as the size field announces, since readers count on that number: 3
// colours go out as 4.
void GifWriter::PutPalette(const GifPalette& palette) {
    const size_t entries = static_cast<size_t>(2) << ColourTableSizeField(palette.size());
    for (size_t i = 0; i < entries; ++i) {
        const GifColour colour = i < palette.size() ? palette[i] : GifColour{};
        bytes_.push_back(colour.red);
        bytes_.push_back(colour.green);
        bytes_.push_back(colour.blue);
    }
}

GifWriter& GifWriter::Header(int width, int height, const GifPalette& globalTable, int backgroundIndex,
                             const std::string& signature) {
    bytes_.insert(bytes_.end(), signature.begin(), signature.end());
    Append16(bytes_, static_cast<uint32_t>(width));
    Append16(bytes_, static_cast<uint32_t>(height));
    uint8_t packed = 0x70;  // colour resolution 8 bits (not used by readers here)
    if (!globalTable.empty()) {
        // The top bit announces the table, the low three bits its size: 8 colours make the byte
        // 0xF2.
        packed |= 0x80 | static_cast<uint8_t>(ColourTableSizeField(globalTable.size()));
        globalTableBits_ = ColourTableSizeField(globalTable.size()) + 1;
    }
    bytes_.push_back(packed);
    bytes_.push_back(static_cast<uint8_t>(backgroundIndex));
    bytes_.push_back(0);
    if (!globalTable.empty()) PutPalette(globalTable);
    return *this;
}

// The 0x04 counts the four bytes before the closing 0. Disposal method 2 with transparency packs
// to 0x09.
GifWriter& GifWriter::GraphicControl(int disposalMethod, bool transparent, int delay, int transparentIndex) {
    bytes_.insert(bytes_.end(), {0x21, 0xF9, 0x04});
    bytes_.push_back(static_cast<uint8_t>(((disposalMethod & 7) << 2) | (transparent ? 1 : 0)));
    Append16(bytes_, static_cast<uint32_t>(delay));
    bytes_.push_back(static_cast<uint8_t>(transparentIndex));
    bytes_.push_back(0);
    return *this;
}

GifWriter& GifWriter::Comment(const std::string& text) {
    bytes_.insert(bytes_.end(), {0x21, 0xFE});
    const std::vector<uint8_t> blocks = SubBlocks(std::vector<uint8_t>(text.begin(), text.end()));
    bytes_.insert(bytes_.end(), blocks.begin(), blocks.end());
    return *this;
}

GifWriter& GifWriter::LoopCount(int loops) {
    const std::string identifier = "NETSCAPE2.0";
    bytes_.insert(bytes_.end(), {0x21, 0xFF, 0x0B});
    bytes_.insert(bytes_.end(), identifier.begin(), identifier.end());
    bytes_.insert(bytes_.end(), {0x03, 0x01});
    Append16(bytes_, static_cast<uint32_t>(loops));
    bytes_.push_back(0);
    return *this;
}

GifWriter& GifWriter::PlainText(const std::string& text) {
    bytes_.insert(bytes_.end(), {0x21, 0x01, 0x0C});
    for (int i = 0; i < 12; ++i) bytes_.push_back(static_cast<uint8_t>(i));  // grid, cell size, colours
    const std::vector<uint8_t> blocks = SubBlocks(std::vector<uint8_t>(text.begin(), text.end()));
    bytes_.insert(bytes_.end(), blocks.begin(), blocks.end());
    return *this;
}

GifWriter& GifWriter::Image(const GifImage& image) {
    bytes_.push_back(0x2C);
    Append16(bytes_, static_cast<uint32_t>(image.left));
    Append16(bytes_, static_cast<uint32_t>(image.top));
    Append16(bytes_, static_cast<uint32_t>(image.width));
    Append16(bytes_, static_cast<uint32_t>(image.height));
    uint8_t packed = image.interlaced ? 0x40 : 0x00;
    int tableBits = globalTableBits_ ? globalTableBits_ : 8;
    if (!image.localTable.empty()) {
        packed |= 0x80 | static_cast<uint8_t>(ColourTableSizeField(image.localTable.size()));
        tableBits = ColourTableSizeField(image.localTable.size()) + 1;
    }
    bytes_.push_back(packed);
    if (!image.localTable.empty()) PutPalette(image.localTable);
    // A two-colour table needs 1 bit, but GIF image data starts at a minimum code size of 2. An
    // explicit size is written as given, even below that.
    const int minimumCodeSize = image.minimumCodeSize >= 0 ? image.minimumCodeSize : std::max(2, tableBits);
    bytes_.push_back(static_cast<uint8_t>(minimumCodeSize));
    // Raw data goes in untouched: pixels, LZW options and block size play no part, though the
    // interlace flag above is still written.
    if (!image.rawData.empty()) {
        bytes_.insert(bytes_.end(), image.rawData.begin(), image.rawData.end());
        return *this;
    }
    const std::vector<uint8_t> order =
        image.interlaced ? InterlacedOrder(image.pixels, image.width, image.height) : image.pixels;
    const std::vector<uint8_t> blocks = SubBlocks(LzwEncode(order, minimumCodeSize, image.lzw), image.blockSize);
    bytes_.insert(bytes_.end(), blocks.begin(), blocks.end());
    return *this;
}

GifWriter& GifWriter::Bytes(const std::vector<uint8_t>& bytes) {
    bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
    return *this;
}

GifWriter& GifWriter::Trailer() {
    bytes_.push_back(0x3B);
    return *this;
}

GifImage ImageOf(int left, int top, int width, int height, std::vector<uint8_t> pixels) {
    GifImage image;
    image.left = left;
    image.top = top;
    image.width = width;
    image.height = height;
    image.pixels = std::move(pixels);
    return image;
}

}  // namespace zova::test
