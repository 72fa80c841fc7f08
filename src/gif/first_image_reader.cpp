// The single-image reader: its own file access, sub-block reader, bit reader
// and LZW decoder, sharing nothing with the animated decoder.
//
// What it reads, in order (the file through a buffered stream, in pieces):
//   6 bytes    "GIF" "87a"|"89a"
//   7 bytes    logical screen descriptor; only the packed byte (the fifth) is
//              used: bit 7 global colour table of 2^((packed & 7) + 1) entries
//   3 x n      global colour table
//   blocks     '!' label sub-blocks... (skipped), ',' the image, any other
//              byte ignored (the trailer included)
//   9 bytes    image descriptor: left, top (ignored), width, height, packed
//              (bit 7 local colour table, bit 6 interlaced)
//   3 x n      local colour table
//   1 byte     LZW minimum code size, then the data sub-blocks
#include "gif/first_image_reader.h"

#include <climits>
#include <cstdio>
#include <cstring>

#include "gif/gif_size_limits.h"

namespace zova {
namespace {

constexpr int kTableEntries = 4096;
constexpr int kStackBytes = 8192;
constexpr int kSubBlockMax = 255;
constexpr int kBitBytes = 280;
constexpr int kCarriedBytes = 2;
// Minimum code sizes above this would put the first free code past the table.
constexpr int kMaxMinimumCodeSize = 11;
constexpr int kEndOfInformation = -2;
constexpr int kNoMoreData = -1;

struct ColourPlanes {
    uint8_t plane[3][256];
};

// All working state of the reader, one instance for the process.
struct ReaderState {
    ColourPlanes globalPlanes;
    bool lastBlockEmpty;
    uint8_t bitBytes[kBitBytes];
    int32_t bitBytesValid;
    int32_t bitEnd;
    int32_t bitPos;
    bool bitDataEnded;
    int32_t lzwMinCodeSize;
    int32_t lzwCodeWidth;
    int32_t lzwClear;
    int32_t lzwEnd;
    int32_t lzwNext;
    int32_t lzwWidthLimit;
    bool lzwStartPending;
    int32_t lzwFirst;
    int32_t lzwPrevious;
    uint8_t lzwStack[kStackBytes];
    int32_t lzwStackTop;
    uint16_t lzwPrefix[kTableEntries];
    uint8_t lzwSuffix[kTableEntries];
    uint8_t extensionBlock[kSubBlockMax];
};

ReaderState g_reader{};

// Where the reader's bytes come from. A piece arrives whole or counts as a
// failed read, from a file and from memory alike.
class ByteSource {
public:
    virtual bool Read(void* buffer, size_t count) const = 0;

protected:
    ~ByteSource() = default;
};

class StreamFile final : public ByteSource {
public:
    explicit StreamFile(FILE* file) : file_(file) {}
    ~StreamFile() { if (file_) std::fclose(file_); }
    StreamFile(const StreamFile&) = delete;
    StreamFile& operator=(const StreamFile&) = delete;
    FILE* get() const { return file_; }
    bool Read(void* buffer, size_t count) const override {
        return count == 0 || std::fread(buffer, count, 1, file_) == 1;
    }

private:
    FILE* file_;
};

// The bytes of a file held in memory, read as the stream reads the file: a
// piece that runs past the end is not delivered and the position moves to
// the end, as a buffered stream at its end of file stays there.
class MemorySource final : public ByteSource {
public:
    explicit MemorySource(std::span<const uint8_t> bytes) : bytes_(bytes) {}
    bool Read(void* buffer, size_t count) const override {
        if (count > bytes_.size() - offset_) {
            offset_ = bytes_.size();
            return false;
        }
        if (count > 0) std::memcpy(buffer, bytes_.data() + offset_, count);
        offset_ += count;
        return true;
    }

private:
    std::span<const uint8_t> bytes_;
    mutable size_t offset_ = 0;
};

bool ReadColourPlanes(const ByteSource& file, int count, ColourPlanes& planes) {
    for (int i = 0; i < count; ++i) {
        uint8_t entry[3];
        if (!file.Read(entry, 3)) return false;
        planes.plane[0][i] = entry[0];
        planes.plane[1][i] = entry[1];
        planes.plane[2][i] = entry[2];
    }
    return true;
}

// The sub-block's length (1 to 255), 0 for the empty one, -1 when it cannot be read.
int ReadSubBlock(const ByteSource& file, uint8_t* destination) {
    uint8_t length = 0;
    if (!file.Read(&length, 1)) return -1;
    g_reader.lastBlockEmpty = length == 0;
    if (length == 0) return 0;
    if (!file.Read(destination, length)) return -1;
    return length;
}

void SkipExtension(const ByteSource& file, uint8_t label) {
    constexpr uint8_t kGraphicControlLabel = 0xF9;
    if (label == kGraphicControlLabel) ReadSubBlock(file, g_reader.extensionBlock);
    while (ReadSubBlock(file, g_reader.extensionBlock) > 0) {
    }
}

void ResetBits() {
    g_reader.bitPos = 0;
    g_reader.bitEnd = 0;
    g_reader.bitDataEnded = false;
}

// The next n bits, least significant first; 0 or -1 at the end of the data.
int TakeCodeBits(const ByteSource& file, int n) {
    ReaderState& s = g_reader;
    if (s.bitPos + n >= s.bitEnd) {
        if (s.bitDataEnded) return s.bitPos >= s.bitEnd ? 0 : kNoMoreData;
        // Named decision, RefillUntilTheCodeIsWhole: sub-blocks may be as short
        // as one byte, fewer bits than a 9- to 12-bit code needs, so sub-blocks
        // are read until the code's bits are all there (or the data ends).
        // With one sub-block per code the shortfall would carry into every
        // later code and walk the read position off the end of the buffer.
        // The unread bits are fewer than a code (at most 12), so they always
        // lie in the last two valid bytes, which the carry keeps.
        do {
            if (s.bitBytesValid >= kCarriedBytes) {
                s.bitBytes[0] = s.bitBytes[s.bitBytesValid - 2];
                s.bitBytes[1] = s.bitBytes[s.bitBytesValid - 1];
            }
            const int length = ReadSubBlock(file, s.bitBytes + kCarriedBytes);
            if (length < 0) {
                // Named decision, ShortFileEndsData: the file ended inside the image
                // data; no more bits are delivered.
                s.bitDataEnded = true;
                return kNoMoreData;
            }
            if (length == 0) s.bitDataEnded = true;
            s.bitPos = s.bitPos - s.bitEnd + 16;
            s.bitBytesValid = length + kCarriedBytes;
            s.bitEnd = s.bitBytesValid * 8;
            // Bits a code takes beyond the valid bytes read as 0, not as what an
            // earlier sub-block left there.
            std::memset(s.bitBytes + s.bitBytesValid, 0, 3);
        } while (s.bitPos + n > s.bitEnd && !s.bitDataEnded);
    }
    // At most 12 bits from a bit offset of at most 7: three bytes hold them.
    const int first = s.bitPos >> 3;
    const uint32_t window = s.bitBytes[first] | (s.bitBytes[first + 1] << 8) | (s.bitBytes[first + 2] << 16);
    const int result = static_cast<int>((window >> (s.bitPos & 7)) & ((1u << n) - 1));
    s.bitPos += n;
    return result;
}

void ResetCodeTable() {
    ReaderState& s = g_reader;
    std::memset(s.lzwPrefix, 0, sizeof(s.lzwPrefix));
    for (int i = 0; i < kTableEntries; ++i) s.lzwSuffix[i] = i < s.lzwClear ? static_cast<uint8_t>(i) : 0;
}

void StartColourIndices(int minimumCodeSize) {
    ReaderState& s = g_reader;
    s.lzwMinCodeSize = minimumCodeSize;
    s.lzwCodeWidth = minimumCodeSize + 1;
    s.lzwClear = 1 << minimumCodeSize;
    s.lzwEnd = s.lzwClear + 1;
    s.lzwNext = s.lzwClear + 2;
    s.lzwWidthLimit = 2 * s.lzwClear;
    ResetBits();
    s.lzwStartPending = true;
    ResetCodeTable();
    s.lzwStackTop = 0;
}

bool Push(uint8_t byte) {
    ReaderState& s = g_reader;
    if (s.lzwStackTop >= kStackBytes) return false;
    s.lzwStack[s.lzwStackTop++] = byte;
    return true;
}

// The next colour index (0 or more), or -1 (damaged table, no more bits) or
// -2 (end of information).
int NextColourIndex(const ByteSource& file) {
    ReaderState& s = g_reader;
    if (s.lzwStartPending) {
        s.lzwStartPending = false;
        int code;
        do {
            code = TakeCodeBits(file, s.lzwCodeWidth);
        } while (code == s.lzwClear);
        s.lzwFirst = code;
        s.lzwPrevious = code;
        return code;
    }
    if (s.lzwStackTop > 0) return s.lzwStack[--s.lzwStackTop];

    int code = TakeCodeBits(file, s.lzwCodeWidth);
    if (code < 0) return code;
    if (code == s.lzwClear) {
        ResetCodeTable();
        s.lzwCodeWidth = s.lzwMinCodeSize + 1;
        s.lzwWidthLimit = 2 * s.lzwClear;
        s.lzwNext = s.lzwClear + 2;
        s.lzwStackTop = 0;
        code = TakeCodeBits(file, s.lzwCodeWidth);
        s.lzwFirst = code;
        s.lzwPrevious = code;
        return code;
    }
    if (code == s.lzwEnd) {
        if (!s.lastBlockEmpty) {
            uint8_t discard[kSubBlockMax];
            while (ReadSubBlock(file, discard) > 0) {
            }
        }
        return kEndOfInformation;
    }

    const int incoming = code;
    if (code >= s.lzwNext) {
        if (s.lzwPrevious < 0) return kNoMoreData;
        Push(static_cast<uint8_t>(s.lzwFirst));
        code = s.lzwPrevious;
    }
    while (code >= s.lzwClear) {
        // Named decision, BoundedStack: a chain of prefixes longer than any
        // string the table can hold loops through damaged entries; it counts
        // as a damaged table.
        if (!Push(s.lzwSuffix[code])) return kNoMoreData;
        if (s.lzwPrefix[code] == code) return kNoMoreData;
        code = s.lzwPrefix[code];
    }
    s.lzwFirst = s.lzwSuffix[code];
    if (!Push(static_cast<uint8_t>(s.lzwFirst))) return kNoMoreData;

    if (s.lzwNext < kTableEntries) {
        s.lzwSuffix[s.lzwNext] = static_cast<uint8_t>(s.lzwFirst);
        s.lzwPrefix[s.lzwNext] = static_cast<uint16_t>(s.lzwPrevious);
        ++s.lzwNext;
        if (s.lzwNext >= s.lzwWidthLimit && s.lzwWidthLimit < kTableEntries) {
            ++s.lzwCodeWidth;
            s.lzwWidthLimit *= 2;
        }
    }
    s.lzwPrevious = incoming;
    return s.lzwStack[--s.lzwStackTop];
}

// True when the bit reader has delivered the end of the data and no decoded
// byte waits: from here on every request would decode code 0 into index 0.
bool ColourIndicesExhausted() {
    const ReaderState& s = g_reader;
    return s.bitDataEnded && s.bitPos >= s.bitEnd && s.lzwStackTop == 0 && !s.lzwStartPending;
}

// The row after row y in the image's row order; height once the last is done.
int32_t NextRow(int32_t y, int32_t height, bool interlaced, int& pass) {
    if (!interlaced) return y + 1;
    static constexpr int kPassStep[4] = {8, 8, 4, 2};
    static constexpr int kPassStart[4] = {0, 4, 2, 1};
    y += kPassStep[pass];
    while (y >= height && pass < 3) {
        ++pass;
        y = kPassStart[pass];
    }
    return y;
}

// Gives colour to pixels x onwards of row y and to every pixel of the rows
// that follow it in the image's row order.
void FillRemainingPixels(uint8_t* raster, int32_t width, int32_t height, bool interlaced, int32_t x, int32_t y,
                         int pass, const uint8_t (&colour)[3]) {
    // The raster starts zeroed: black needs no writes.
    if (colour[0] == 0 && colour[1] == 0 && colour[2] == 0) return;
    const size_t rowBytes = static_cast<size_t>(width) * 3;
    const auto fill = [&](uint8_t* from, uint8_t* to) {
        for (; from < to; from += 3) {
            from[0] = colour[0];
            from[1] = colour[1];
            from[2] = colour[2];
        }
    };
    uint8_t* row = raster + static_cast<size_t>(y) * rowBytes;
    fill(row + static_cast<size_t>(x) * 3, row + rowBytes);
    // The first whole row is written once; the others are copies of it.
    const uint8_t* wholeRow = x == 0 ? row : nullptr;
    for (y = NextRow(y, height, interlaced, pass); y < height; y = NextRow(y, height, interlaced, pass)) {
        row = raster + static_cast<size_t>(y) * rowBytes;
        if (wholeRow) {
            std::memcpy(row, wholeRow, rowBytes);
        } else {
            fill(row, row + rowBytes);
            wholeRow = row;
        }
    }
}

// 1 when decoding ran (however it ended), 0 when the image cannot be decoded.
int FillRaster(const ByteSource& file, int32_t width, int32_t height, bool interlaced, const ColourPlanes& planes,
               uint8_t* raster) {
    uint8_t minimumCodeSize = 0;
    if (!file.Read(&minimumCodeSize, 1)) return 0;
    // Refused: codes would not fit the 4096-entry tables.
    if (minimumCodeSize > kMaxMinimumCodeSize) return 0;
    StartColourIndices(minimumCodeSize);

    // An empty image has no first pixel to write.
    if (width > 0 && height > 0) {
        int32_t x = 0;
        int32_t y = 0;
        int pass = 0;
        for (;;) {
            // Once the data has ended with nothing left on the stack, every
            // further code is 0 and every further pixel takes entry 0: those
            // pixels are filled in whole rows instead of decoded one by one,
            // so a header that declares a huge image over no data costs one
            // pass of writes at most.
            if (ColourIndicesExhausted()) {
                const uint8_t entryZero[3] = {planes.plane[0][0], planes.plane[1][0], planes.plane[2][0]};
                FillRemainingPixels(raster, width, height, interlaced, x, y, pass, entryZero);
                break;
            }
            const int v = NextColourIndex(file);
            if (v < 0) break;
            // Named decision, LowByteIndex: a raw code of 256 or more (after a
            // start or a clear in a damaged stream) selects by its low 8 bits,
            // as the animated decoder's pixels do.
            const unsigned index = static_cast<unsigned>(v) & 0xFF;
            uint8_t* pixel = raster + (static_cast<size_t>(y) * static_cast<size_t>(width) + x) * 3;
            pixel[0] = planes.plane[0][index];
            pixel[1] = planes.plane[1][index];
            pixel[2] = planes.plane[2][index];
            if (++x == width) {
                x = 0;
                y = NextRow(y, height, interlaced, pass);
            }
            if (y >= height) break;
        }
    }
    NextColourIndex(file);
    return 1;
}

// The read itself, from either source.
HeapBytes ReadFirstImage(const ByteSource& file, int32_t* width, int32_t* height) {
    // Every read starts from the state of a fresh process, so that a file
    // decodes the same whatever was read before it: a file without any colour
    // table is black, not coloured by an earlier file's global table.
    g_reader = ReaderState{};
    uint8_t signature[6];
    if (!file.Read(signature, 6)) return nullptr;
    if (std::memcmp(signature, "GIF", 3) != 0 ||
        (std::memcmp(signature + 3, "87a", 3) != 0 && std::memcmp(signature + 3, "89a", 3) != 0))
        return nullptr;
    uint8_t screen[7];
    if (!file.Read(screen, 7)) return nullptr;
    if ((screen[4] & 0x80) && !ReadColourPlanes(file, 1 << ((screen[4] & 7) + 1), g_reader.globalPlanes))
        return nullptr;

    for (;;) {
        uint8_t introducer = 0;
        if (!file.Read(&introducer, 1)) return nullptr;
        if (introducer == 0x21) {
            uint8_t label = 0;
            if (!file.Read(&label, 1)) return nullptr;
            SkipExtension(file, label);
            continue;
        }
        if (introducer == 0x2C) break;
    }

    uint8_t descriptor[9];
    if (!file.Read(descriptor, 9)) return nullptr;
    const int32_t imageWidth = descriptor[4] | (descriptor[5] << 8);
    const int32_t imageHeight = descriptor[6] | (descriptor[7] << 8);
    const bool localTable = (descriptor[8] & 0x80) != 0;
    const bool interlaced = (descriptor[8] & 0x40) != 0;

    // Refused before any memory is taken when the picture could never become a bitmap.
    size_t rasterBytes = 0;
    if (!gif::RgbRasterBytes(imageWidth, imageHeight, rasterBytes)) return nullptr;
    // Zero-filled: pixels the data never reaches are black.
    HeapBytes raster(static_cast<uint8_t*>(std::calloc(rasterBytes > 0 ? rasterBytes : 1, 1)));
    if (!raster) return nullptr;

    // Entries a local table does not list are black rather than undefined.
    ColourPlanes localPlanes{};
    const ColourPlanes* planes = &g_reader.globalPlanes;
    if (localTable) {
        if (!ReadColourPlanes(file, 1 << ((descriptor[8] & 7) + 1), localPlanes)) return nullptr;
        planes = &localPlanes;
    }
    if (!FillRaster(file, imageWidth, imageHeight, interlaced, *planes, raster.get())) return nullptr;

    *width = imageWidth;
    *height = imageHeight;
    return raster;
}


}  // namespace

HeapBytes ReadFirstGifImage(LPCWSTR path, int32_t* width, int32_t* height) {
    if (!path) return nullptr;
    StreamFile file(_wfopen(path, ZOVA_W("rb")));
    if (!file.get()) return nullptr;
    return ReadFirstImage(file, width, height);
}

HeapBytes ReadFirstGifImageBytes(std::span<const uint8_t> bytes, int32_t* width, int32_t* height) {
    const MemorySource source(bytes);
    return ReadFirstImage(source, width, height);
}

}  // namespace zova
