// ZovaLoadBitmapFileBytes on Windows: what the system's LoadImageW does with
// a bitmap file (LR_LOADFROMFILE, no other flag, the file's own size), done
// on bytes in memory.
//
// The system's loader takes the DIB after the 14-byte file header, makes a
// monochrome bitmap when the DIB has one bit per pixel and the colours black
// then white, and a bitmap compatible with the screen otherwise, and draws
// the DIB's pixels onto it. Every read here is checked against the bytes
// given: the pixel block the graphics calls read is complete, padded with
// zeros where the file ends early.
#include <algorithm>
#include <cstring>
#include <span>
#include <vector>

#include "zova_bitmap_bytes.h"
#include "zova_byte_cursor.h"
#include "zova_dib_geometry.h"

namespace {

constexpr size_t kFileHeaderBytes = 14;
constexpr size_t kCoreHeaderBytes = 12;
constexpr size_t kInfoHeaderBytes = 40;
constexpr uint16_t kBitmapSignature = 0x4D42;  // "BM"
// Compression codes whose masks follow a 40-byte header: three or four of them.
constexpr uint32_t kAlphaBitFields = 6;
// The largest pixel block the graphics calls are handed.
constexpr uint64_t kMaxPixelBytes = 0x7FFFFFFF;

using zova::ReadLe16;
using zova::ReadLe32;

struct DibShape {
    size_t headerBytes = 0;
    int64_t width = 0;
    int64_t height = 0;  // negative: top row first
    unsigned bitCount = 0;
    uint32_t compression = 0;
    uint64_t tableBytes = 0;  // colour table and masks after the header; 64-bit, as a file may declare billions of colours
    bool core = false;
};

// The header's fields, each read only once the header is known to hold it.
bool ReadShape(std::span<const uint8_t> dib, DibShape& shape) {
    if (dib.size() < 4) return false;
    shape.headerBytes = ReadLe32(dib, 0);
    if (shape.headerBytes > dib.size()) return false;
    if (shape.headerBytes == kCoreHeaderBytes) {
        shape.core = true;
        shape.width = ReadLe16(dib, 4);
        shape.height = ReadLe16(dib, 6);
        shape.bitCount = ReadLe16(dib, 10);
        shape.tableBytes = shape.bitCount <= 8 ? (size_t{1} << shape.bitCount) * 3 : 0;
        return true;
    }
    if (shape.headerBytes < kInfoHeaderBytes) return false;
    shape.width = static_cast<int32_t>(ReadLe32(dib, 4));
    shape.height = static_cast<int32_t>(ReadLe32(dib, 8));
    shape.bitCount = ReadLe16(dib, 14);
    shape.compression = ReadLe32(dib, 16);
    const uint32_t coloursUsed = ReadLe32(dib, 32);
    uint64_t colours = 0;
    if (shape.bitCount <= 8) colours = coloursUsed != 0 && coloursUsed < (1u << shape.bitCount) ? coloursUsed : (uint64_t{1} << shape.bitCount);
    else colours = coloursUsed;
    shape.tableBytes = colours * 4;
    // Masks follow a 40-byte header for bit fields.
    if (shape.headerBytes == kInfoHeaderBytes && (shape.compression == BI_BITFIELDS || shape.compression == kAlphaBitFields))
        shape.tableBytes += shape.compression == kAlphaBitFields ? 16 : 12;
    return shape.width > 0 && shape.height != 0;
}

// Black then white in the colour table the file gives; a table of fewer than
// two entries is not read past its end.
bool IsMonochrome(std::span<const uint8_t> table, const DibShape& shape) {
    if (shape.bitCount != 1) return false;
    const size_t entry = shape.core ? 3 : 4;
    if (table.size() < 2 * entry) return false;
    const std::span<const uint8_t> first = table.subspan(0, 3);
    const std::span<const uint8_t> second = table.subspan(entry, 3);
    return first[0] == 0 && first[1] == 0 && first[2] == 0 && second[0] == 0xFF && second[1] == 0xFF &&
           second[2] == 0xFF;
}

// The uncompressed pixel block the header describes, or 0 when it is empty
// or larger than the graphics calls are handed.
uint64_t UncompressedBytes(const DibShape& shape) {
    return zova::DibImageBytes(shape.width, shape.height < 0 ? -shape.height : shape.height,
                               static_cast<int>(shape.bitCount), kMaxPixelBytes);
}

}  // namespace

extern "C" HBITMAP WINAPI ZovaLoadBitmapFileBytes(const void* bytes, DWORD size) {
    if (bytes == nullptr || size <= kFileHeaderBytes) return nullptr;
    const std::span<const uint8_t> file(static_cast<const uint8_t*>(bytes), size);
    if (ReadLe16(file, 0) != kBitmapSignature) return nullptr;
    const std::span<const uint8_t> dib = file.subspan(kFileHeaderBytes);
    const size_t available = dib.size();
    DibShape shape;
    if (!ReadShape(dib, shape)) return nullptr;
    if (shape.tableBytes > available - shape.headerBytes) return nullptr;
    const size_t infoBytes = shape.headerBytes + static_cast<size_t>(shape.tableBytes);
    const uint32_t offBits = ReadLe32(file, 10);
    const size_t pixelOffset = offBits != 0 && offBits >= kFileHeaderBytes ? offBits - kFileHeaderBytes : infoBytes;
    if (pixelOffset > available) return nullptr;

    try {
        // The header and table in an aligned copy of their own; for a
        // compressed DIB its size tells the graphics calls where the data ends.
        std::vector<uint32_t> infoWords((infoBytes + 3) / 4 + 1, 0);
        auto* info = reinterpret_cast<uint8_t*>(infoWords.data());
        std::memcpy(info, dib.data(), infoBytes);
        const size_t pixelsGiven = available - pixelOffset;
        const bool compressed = !shape.core && (shape.compression == BI_RLE8 || shape.compression == BI_RLE4);
        const uint64_t wanted = compressed ? pixelsGiven : UncompressedBytes(shape);
        if (wanted > kMaxPixelBytes || (!compressed && wanted == 0)) return nullptr;
        std::vector<uint8_t> pixels(static_cast<size_t>(wanted) + 4, 0);
        std::memcpy(pixels.data(), dib.data() + pixelOffset,
                    std::min<size_t>(pixelsGiven, static_cast<size_t>(wanted)));
        if (compressed) {
            const uint32_t sizeImage = static_cast<uint32_t>(pixelsGiven);
            std::memcpy(info + 20, &sizeImage, 4);
        }

        const int width = static_cast<int>(shape.width);
        const int height = static_cast<int>(shape.height < 0 ? -shape.height : shape.height);
        HDC screen = GetDC(nullptr);
        if (!screen) return nullptr;
        HBITMAP bitmap = IsMonochrome(std::span<const uint8_t>(info + shape.headerBytes, static_cast<size_t>(shape.tableBytes)), shape) ? CreateBitmap(width, height, 1, 1, nullptr)
                                                                       : CreateCompatibleBitmap(screen, width, height);
        HDC dc = bitmap ? CreateCompatibleDC(screen) : nullptr;
        ReleaseDC(nullptr, screen);
        if (!dc) {
            if (bitmap) DeleteObject(bitmap);
            return nullptr;
        }
        const HGDIOBJ previous = SelectObject(dc, bitmap);
        SetStretchBltMode(dc, COLORONCOLOR);
        const int drawn = StretchDIBits(dc, 0, 0, width, height, 0, 0, width, height, pixels.data(),
                                        reinterpret_cast<const BITMAPINFO*>(info), DIB_RGB_COLORS, SRCCOPY);
        SelectObject(dc, previous);
        DeleteDC(dc);
        if (drawn == 0) {
            DeleteObject(bitmap);
            return nullptr;
        }
        return bitmap;
    } catch (...) {
        return nullptr;
    }
}
