// The prefix-walking LZW decoder: every code's string is written out by
// walking its chain of prefixes, pixel by pixel, as the format defines it.
// It decodes every stream, damaged ones included, and is the model the
// string-copying decoder is checked against.
//
// The image is decoded into an 8-bit top-down DIB held in one scratch block,
// reused by the images of a file:
//   BITMAPINFOHEADER (40) | colour table, 256 x RGBQUAD (1024) | pixel rows
//   (rowStride x storedHeight) | code table, 4096 entries x 5 bytes (suffix u8, prefix u16,
//   link u16)
// and converted by the platform into a device bitmap.
#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "gif/animated_gif.h"
#include "gif/mask_colour.h"
#include "zova_dib_geometry.h"

// The byte and code readers run once per code; they are kept inline in the decoder loop.
#if defined(_MSC_VER)
#define ZOVA_GIF_HOT __forceinline
#else
#define ZOVA_GIF_HOT inline __attribute__((always_inline))
#endif

namespace zova {
namespace {

constexpr size_t kColourTableBytes = 256 * sizeof(RGBQUAD);
constexpr size_t kPixelOffset = sizeof(BITMAPINFOHEADER) + kColourTableBytes;
constexpr int kCodeTableEntries = 4096;
constexpr size_t kCodeEntryBytes = 5;
constexpr size_t kCodeTableBytes = kCodeTableEntries * kCodeEntryBytes;
constexpr size_t kScratchFixedBytes = kPixelOffset + kCodeTableBytes;  // 21 544
constexpr int kMaxCodeSize = 12;
// One row of one 8-bit pixel, for the bitmap that stands for an empty image.
constexpr size_t kPlaceholderRowBytes = 4;


// The packed code table: 5-byte entries, so the 16-bit fields lie unaligned
// and are moved with memcpy (in the host's byte order: the table never
// leaves the decoder). Each field is addressed from the table's start and
// the entry's offset, which the processor adds as part of the access; the
// string walks are chains of these loads.
struct CodeTable {
    uint8_t* bytes;
    static size_t at(unsigned code) { return static_cast<size_t>(code) * kCodeEntryBytes; }
    static unsigned Load16(const uint8_t* field) {
        uint16_t value;
        std::memcpy(&value, field, sizeof(value));
        return value;
    }
    static void Store16(uint8_t* field, unsigned value) {
        const auto narrow = static_cast<uint16_t>(value);
        std::memcpy(field, &narrow, sizeof(narrow));
    }
    uint8_t suffix(unsigned code) const { return bytes[at(code)]; }
    unsigned prefix(unsigned code) const { return Load16(bytes + at(code) + 1); }
    unsigned link(unsigned code) const { return Load16(bytes + at(code) + 3); }
    void setLink(unsigned code, unsigned value) const { Store16(bytes + at(code) + 3, value); }
    void set(unsigned code, uint8_t suffixByte, unsigned prefixCode) const {
        bytes[at(code)] = suffixByte;
        Store16(bytes + at(code) + 1, prefixCode);
    }
};

bool GrowScratch(std::vector<uint8_t>& block, size_t bytes) noexcept {
    try {
        if (block.size() < bytes) block.resize(bytes);
        return true;
    } catch (...) {
        return false;
    }
}

bool GrowRowList(std::vector<const uint8_t*>& rows, size_t count) noexcept {
    try {
        rows.resize(count);
        return true;
    } catch (...) {
        return false;
    }
}

}  // namespace

ZOVA_GIF_HOT uint8_t CAnimatedGif::ReadDataByte() noexcept {
    uint8_t byte = 0xFF;
    if (blockUsed < blockLength) {
        ++blockUsed;
        cursor.ReadU8(byte);
        return byte;
    }
    blockUsed = 0;
    uint8_t length = 0;
    // The terminator, or a sub-block that would end beyond the data: nothing
    // is open, and every later call lands here again.
    if (!cursor.Peek(length) || length == 0 || static_cast<int64_t>(position) + length + 1 > dataSize ||
        cursor.remaining() < static_cast<size_t>(length) + 1) {
        blockLength = 0;
        return 0xFF;
    }
    blockLength = length;
    position += length + 1;  // the whole sub-block counts as consumed at once
    cursor.Skip(1);
    blockUsed = 1;
    cursor.ReadU8(byte);
    return byte;
}

namespace {

// The stored rows brought up to a multiple of 4 bytes, and the bytes the 8-bit
// bitmap's pixels take: at most one screen's worth, well within the signed
// 32-bit byte counts of a bitmap; one placeholder row for an empty image.
struct StoredRows {
    size_t stride;
    size_t pixelArea;
};

StoredRows StoredRowsOf(int32_t storedWidth, int32_t storedHeight) {
    if (storedWidth == 0) return {0, kPlaceholderRowBytes};
    const size_t stride = static_cast<size_t>(DibStride(storedWidth, 8));
    return {stride, stride * static_cast<size_t>(storedHeight)};
}

}  // namespace

bool CAnimatedGif::DecodeImagePlain(int minimumCodeSize) noexcept {
    const auto [stride, pixelArea] = StoredRowsOf(storedWidth, storedHeight);
    rowStride = static_cast<int32_t>(stride);

    // Zero-filled: pixels the data never reaches are index 0, and the prefix
    // and link fields start at 0.
    if (!GrowScratch(scratch, kScratchFixedBytes + pixelArea)) return false;
    pixels = scratch.data() + kPixelOffset;
    uint8_t* codeTable = pixels + pixelArea;
    std::memset(pixels, 0, pixelArea + kCodeTableBytes);

    const bool decoded = DecodeImageData(codeTable, minimumCodeSize) &&
                         GrowRowList(imageRows, static_cast<size_t>(storedHeight));
    if (decoded) {
        SkipRestOfImageData();
        for (int32_t y = 0; y < storedHeight; ++y) imageRows[static_cast<size_t>(y)] = pixels + static_cast<size_t>(y) * stride;
    }
    pixels = nullptr;
    return decoded;
}

HBITMAP CAnimatedGif::MakeImageBitmap() noexcept {
    const bool empty = storedWidth == 0;
    const auto [stride, pixelArea] = StoredRowsOf(storedWidth, storedHeight);
    // The rows are in the scratch block already when the prefix walker made
    // them; the string-copying decoder's are laid out there first.
    uint8_t* const rows = scratch.size() >= kPixelOffset ? scratch.data() + kPixelOffset : nullptr;
    const bool inPlace = rows && (empty || (!imageRows.empty() && imageRows[0] == rows));
    if (!inPlace) {
        if (!GrowScratch(scratch, kPixelOffset + pixelArea)) return nullptr;
        uint8_t* const target = scratch.data() + kPixelOffset;
        std::memset(target, 0, pixelArea);
        for (int32_t y = 0; y < storedHeight; ++y)
            std::memcpy(target + static_cast<size_t>(y) * stride, imageRows[static_cast<size_t>(y)],
                        static_cast<size_t>(storedWidth));
    }
    auto* header = reinterpret_cast<BITMAPINFOHEADER*>(scratch.data());
    std::memset(header, 0, sizeof(BITMAPINFOHEADER));
    header->biSize = sizeof(BITMAPINFOHEADER);
    header->biWidth = empty ? 1 : storedWidth;
    header->biHeight = empty ? -1 : -storedHeight;  // top row first
    header->biPlanes = 1;
    header->biBitCount = 8;
    header->biCompression = BI_RGB;
    header->biClrUsed = 256;
    header->biClrImportant = 256;
    std::memcpy(scratch.data() + sizeof(BITMAPINFOHEADER), imageColours, kColourTableBytes);
    return CreateDIBitmap(screenDC, header, CBM_INIT, scratch.data() + kPixelOffset,
                          reinterpret_cast<BITMAPINFO*>(header), DIB_RGB_COLORS);
}

// The codes of one image, least significant bit first. The reader's state
// lives in locals while the image is decoded, so that the pixel stores (which
// may alias any member) do not make the compiler reload and store it around
// every pixel; the open sub-block is read straight from its bytes, and the
// decoder's ReadDataByte runs only where a sub-block ends. Bytes are taken
// exactly when a code needs them, at most two per code, as in a byte-by-byte
// reader: bits_ holds the unused high bits of the last byte, held_ of them.
namespace {

class CodeReader {
public:
    explicit CodeReader(int32_t codeSize) { SetCodeSize(codeSize); }

    void SetCodeSize(int32_t size) {
        codeSize_ = size;
        codeMask_ = (1u << size) - 1;
    }
    int32_t codeSize() const { return codeSize_; }

    // The next code; false when it needs bits beyond the image data.
    template <typename NextBlock>
    ZOVA_GIF_HOT bool ReadCode(unsigned& code, NextBlock&& nextBlock) {
        while (held_ < codeSize_) {
            unsigned byte;
            if (left_ != 0) {
                byte = *in_++;
                --left_;
                ++taken_;
            } else if (!nextBlock(*this, byte)) {
                return false;
            }
            bits_ |= byte << held_;
            held_ += 8;
        }
        code = bits_ & codeMask_;
        bits_ >>= codeSize_;
        held_ -= codeSize_;
        return true;
    }

    // A newly opened sub-block's bytes after its first, which the decoder
    // has taken itself.
    void Open(const uint8_t* bytes, uint32_t count) {
        in_ = bytes;
        left_ = count;
    }
    // Bytes taken from the open sub-block since the last call.
    uint32_t TakeCount() {
        const uint32_t count = taken_;
        taken_ = 0;
        return count;
    }
    uint8_t bitBuffer() const { return static_cast<uint8_t>(bits_); }
    int32_t bitCount() const { return held_; }

private:
    const uint8_t* in_ = nullptr;
    uint32_t left_ = 0;
    uint32_t taken_ = 0;
    unsigned bits_ = 0;
    int32_t held_ = 0;
    int32_t codeSize_ = 0;
    unsigned codeMask_ = 0;
};

}  // namespace

bool CAnimatedGif::DecodeImageData(uint8_t* codeTableBytes, int minimumCodeSize) noexcept {
    const int m = minimumCodeSize;

    const CodeTable table{codeTableBytes};
    const unsigned clearCode = 1u << m;
    const unsigned endCode = clearCode + 1;
    const unsigned firstFree = clearCode + 2;
    codeSize = m + 1;
    initialCodeSize = m + 1;
    unsigned nextCode = firstFree;
    unsigned nextCodeLimit = 1u << codeSize;  // nextCode that widens the codes
    unsigned prevCode = 0;
    bitBuffer = 0;
    bitCount = 0;
    blockLength = 0;
    blockUsed = 1;  // no sub-block open: the first ReadDataByte reads a size byte
    row = 0;
    column = 0;
    pass = 1;
    passRow = 0;

    CodeReader reader(codeSize);
    // Where the open sub-block ends, the bytes taken from it are handed back
    // to the cursor and ReadDataByte opens the next one (or finds none).
    const auto nextBlock = [this](CodeReader& r, unsigned& byte) {
        const uint32_t taken = r.TakeCount();
        cursor.Skip(taken);
        blockUsed += taken;
        byte = ReadDataByte();
        if (DataExhausted()) return false;
        r.Open(cursor.rest().data(), blockLength - blockUsed);
        return true;
    };

    const bool interlaced = (imageFlags & 0x40) != 0;
    // The stored rows and columns: the image's on-screen part (see DecodeImage).
    const int32_t width = storedWidth;
    const int32_t height = storedHeight;
    uint8_t* const rows = pixels;
    const size_t stride = static_cast<size_t>(rowStride);
    // The row the next pixel goes to while the current row has stored room
    // (column below width), or null where PutPixel alone knows what happens
    // to it (rows below the stored ones, pixels after the last interlace pass).
    const auto currentRow = [&]() -> uint8_t* {
        const int32_t target = interlaced ? (pass <= 4 ? passRow : height) : row;
        return target < height ? rows + static_cast<size_t>(target) * stride : nullptr;
    };
    uint8_t* rowPixels = currentRow();
    int32_t x = 0;  // column, kept here between PutPixel calls
    // One pixel, as PutPixel places it: straight into the row while it has
    // stored room, through PutPixel where the stored part of a row ends, a
    // row ends, or no row takes it.
    const auto put = [&](unsigned value) {
        if (rowPixels && x < width) {
            rowPixels[x++] = static_cast<uint8_t>(value);
            return;
        }
        column = x;
        PutPixel(value);
        x = column;
        rowPixels = currentRow();
    };
    // Leaves the members as a byte-by-byte reader would have left them.
    const auto finish = [&](bool result) {
        const uint32_t taken = reader.TakeCount();
        cursor.Skip(taken);
        blockUsed += taken;
        bitBuffer = reader.bitBuffer();
        bitCount = reader.bitCount();
        codeSize = reader.codeSize();
        column = x;
        return result;
    };

    // Named decision, StopOnceOffScreen: once every pixel that can land on
    // the screen is decoded, the rest of the codes are not; the walk goes on
    // after the image data all the same. An image with no such pixel reads
    // no code.
    const size_t needed = PixelsReachingScreen();
    size_t produced = 0;
    if (needed == 0) return finish(true);

    // Named leniency, FirstCodeAsAfterClear: the first code of the data is
    // handled like the code after a clear, whether or not a clear came first,
    // so prevCode always has a value when an entry is added.
    bool awaitingFirstCode = true;
    for (;;) {
        unsigned code;
        // Named decision, StopAtDataEnd: a code that needs bits beyond the
        // image data ends the image. No bits are invented, so decoding always
        // ends with the data, end code or not, full table or not.
        if (!reader.ReadCode(code, nextBlock)) return finish(true);
        if (code == clearCode) {
            // Repeated clears are one clear.
            reader.SetCodeSize(initialCodeSize);
            nextCode = firstFree;
            nextCodeLimit = 1u << initialCodeSize;
            awaitingFirstCode = true;
            continue;
        }
        if (code == endCode) return finish(true);
        if (awaitingFirstCode) {
            if (code > firstFree) return finish(false);
            put(code);
            prevCode = code;
            awaitingFirstCode = false;
            if (++produced >= needed) return finish(true);
            continue;
        }

        // Write out the code's string without a stack: walk towards its first
        // pixel, reversing the prefix chain through the link fields, then walk
        // back along the links.
        const bool known = code < nextCode;
        unsigned current = known ? code : prevCode;
        unsigned chain = 0;
        int32_t length = known ? 1 : 2;  // pixels the code writes
        while (current >= firstFree) {
            table.setLink(current, chain);
            chain = current;
            ++length;
            const unsigned prefix = table.prefix(current);
            // A table that refers to itself or forward: a known code keeps the
            // pixels so far, an unknown one refuses the image.
            if (prefix >= current) return finish(known);
            current = prefix;
        }
        const unsigned firstPixel = current;
        if (rowPixels && x + length <= width) {
            // The whole string lies within the current row.
            uint8_t* out = rowPixels + x;
            *out++ = static_cast<uint8_t>(firstPixel);
            for (; chain != 0; chain = table.link(chain)) *out++ = table.suffix(chain);
            if (!known) *out = static_cast<uint8_t>(firstPixel);
            x += length;
        } else {
            put(firstPixel);
            for (; chain != 0; chain = table.link(chain)) put(table.suffix(chain));
            if (!known) put(firstPixel);
        }

        // A full table takes no more entries; codes go on at 12 bits until a clear.
        if (nextCode < static_cast<unsigned>(kCodeTableEntries)) {
            table.set(nextCode, static_cast<uint8_t>(firstPixel), prevCode);
            ++nextCode;
            if (nextCode == nextCodeLimit && reader.codeSize() < kMaxCodeSize) {
                reader.SetCodeSize(reader.codeSize() + 1);
                nextCodeLimit = 1u << reader.codeSize();
            }
        }
        prevCode = code;
        produced += static_cast<size_t>(length);
        if (produced >= needed) return finish(true);
    }
}

void CAnimatedGif::SkipRestOfImageData() noexcept {
    // Named decision, ResumeAfterImageData: the walk goes on after the image's
    // block terminator, also when decoding stopped before the last sub-block
    // (bytes after the end code, a damaged table), so that no image data is
    // read as blocks.
    if (blockUsed < blockLength) cursor.Skip(blockLength - blockUsed);  // already counted in position
    blockLength = 0;
    blockUsed = 1;
    if (!SkipSubBlocks()) {
        cursor.MoveToEnd();
        position = dataSize;
    }
}

void CAnimatedGif::PutPixel(unsigned value) noexcept {
    int32_t target;
    if (imageFlags & 0x40) {
        if (column == imageWidth) {
            column = 0;
            passRow += pass <= 2 ? 8 : pass == 3 ? 4 : 2;
            while (pass <= 4 && passRow >= imageHeight) {
                ++pass;
                passRow = 16 >> pass;
            }
        }
        // Named decision, DropAfterLastPass: pixels beyond the fourth pass have
        // no row; they are dropped rather than written over row 0.
        if (pass > 4) return;
        target = passRow;
    } else {
        if (column == imageWidth) {
            column = 0;
            // Rows past the last are all dropped; the count stops there.
            if (row < imageHeight) ++row;
        }
        target = row;
    }
    // Pixels off the screen are counted but not stored.
    if (target < storedHeight && column < storedWidth) {
        pixels[static_cast<size_t>(target) * static_cast<size_t>(rowStride) + static_cast<size_t>(column)] =
            static_cast<uint8_t>(value);
    }
    ++column;
}

}  // namespace zova
