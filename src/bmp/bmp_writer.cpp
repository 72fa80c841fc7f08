#include "bmp/bmp_writer.h"

#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <new>

#include "bmp/alpha_bmp_file.h"
#include "bmp/little_endian_writer.h"
#include "picture/whole_file_write.h"
#include "picture/failure_code.h"
#include "zova_dib_geometry.h"
#include "zova_gdi_guards.h"

namespace zova {
namespace {

// The file as written, integers little-endian:
//
//   offset  size  field
//   0       2     bfType "BM"
//   2       4     bfSize: whole file
//   6       4     two reserved words, 0
//   10      4     bfOffBits: 66, plus the colour table of a palette bitmap
//   14      40    BITMAPINFOHEADER as the platform completed it, but biSize 52
//   54      12    red, green, blue masks for BI_BITFIELDS, otherwise 0
//   66      4*n   colour table, palette bitmaps (1, 4, 8 bits) only
//   66+4*n  ...   pixel rows, bottom row first, each padded to 4 bytes
//
// The 52-byte information header makes room for the masks inside it, so a
// bit-field bitmap needs nothing after it; a palette bitmap's colour table
// follows it, where every reader looks for the table (behind biSize bytes).
//
// With the plain 40-byte header (BmpLayout::kPlainInfoHeader) the masks of a
// 16-bit bitmap follow the header, and 24- and 32-bit rows are BI_RGB:
//   14      40    BITMAPINFOHEADER, biSize 40
//   54      12    red, green, blue masks, BI_BITFIELDS (16 bits) only
//   54+m    4*n   colour table, palette bitmaps only
//   ...     ...   pixel rows
constexpr WORD kBitmapSignature = 0x4D42;
constexpr size_t kFileHeaderSize = 14;
constexpr size_t kInfoHeaderSize = 40;
constexpr size_t kMaskBytes = 12;
constexpr DWORD kInfoRecordSize = static_cast<DWORD>(kInfoHeaderSize + kMaskBytes);
constexpr size_t kHeadersSize = kFileHeaderSize + kInfoRecordSize;
constexpr size_t kMaxPaletteEntries = 256;

// What the platform completes and fills: a 40-byte header, then either the
// three masks or a colour table.
struct DibDescription {
    BITMAPINFOHEADER header;
    RGBQUAD colours[kMaxPaletteEntries];
};

bool IsPaletteDepth(WORD bits) { return bits == 1 || bits == 4 || bits == 8; }
bool IsKnownDepth(WORD bits) { return IsPaletteDepth(bits) || bits == 16 || bits == 24 || bits == 32; }

// Rows padded to 4 bytes, times the number of rows; 0 when the header is not
// one we can lay out or the size does not fit a file.
size_t PixelBytes(const BITMAPINFOHEADER& header) {
    if (header.biWidth <= 0 || header.biHeight == 0 || !IsKnownDepth(header.biBitCount)) return 0;
    const int64_t rows = std::llabs(static_cast<long long>(header.biHeight));
    return static_cast<size_t>(DibImageBytes(header.biWidth, rows, header.biBitCount, kMaxDibBytes));
}

size_t PaletteEntries(const BITMAPINFOHEADER& header) {
    if (!IsPaletteDepth(header.biBitCount)) return 0;
    const size_t full = size_t{1} << header.biBitCount;
    return (header.biClrUsed == 0 || header.biClrUsed > full) ? full : header.biClrUsed;
}

// The file header, the information header and, where they go, the masks:
// headerBytes of them (66 with the 52-byte header; 54 or 66 with the plain one).
std::array<BYTE, kHeadersSize> BuildHeaders(const DibDescription& dib, DWORD fileSize, DWORD pixelOffset,
                                            BmpLayout layout) {
    std::array<BYTE, kHeadersSize> bytes{};
    const BITMAPINFOHEADER& h = dib.header;
    LittleEndianWriter out(bytes);
    out.Put16(kBitmapSignature);
    out.Put32(fileSize);
    out.Put16(0);
    out.Put16(0);
    out.Put32(pixelOffset);
    out.Put32(layout == BmpLayout::kMasksInHeader ? kInfoRecordSize : static_cast<DWORD>(kInfoHeaderSize));
    out.Put32(static_cast<uint32_t>(h.biWidth));
    out.Put32(static_cast<uint32_t>(h.biHeight));
    out.Put16(h.biPlanes);
    out.Put16(h.biBitCount);
    out.Put32(h.biCompression);
    out.Put32(h.biSizeImage);
    out.Put32(static_cast<uint32_t>(h.biXPelsPerMeter));
    out.Put32(static_cast<uint32_t>(h.biYPelsPerMeter));
    out.Put32(h.biClrUsed);
    out.Put32(h.biClrImportant);
    if (h.biCompression == BI_BITFIELDS) {
        // The platform puts the masks where the colour table would start.
        const BYTE* masks = reinterpret_cast<const BYTE*>(dib.colours);
        for (size_t i = 0; i < kMaskBytes; ++i) bytes[kFileHeaderSize + kInfoHeaderSize + i] = masks[i];
    }
    return bytes;
}

// Bytes of BuildHeaders' result that the layout writes.
size_t HeaderBytes(const BITMAPINFOHEADER& header, BmpLayout layout) {
    if (layout == BmpLayout::kMasksInHeader || header.biCompression == BI_BITFIELDS) return kHeadersSize;
    return kFileHeaderSize + kInfoHeaderSize;
}

// The file written whole, ERROR_SUCCESS; otherwise the failure table's code
// for why not. Everything the write took is released when this returns, so
// the code is the caller's to set last.
DWORD WriteOrSayWhy(HBITMAP bitmap, LPCWSTR fileName, BmpLayout layout) {
    BITMAP description{};
    if (!bitmap || GetObjectW(bitmap, sizeof(description), &description) != sizeof(description))
        return ERROR_INVALID_HANDLE;
    if (!fileName) return ERROR_INVALID_PARAMETER;
    // A bitmap of no rows has nothing a file could hold.
    if (description.bmHeight <= 0) return ERROR_NOT_SUPPORTED;

    SetLastError(ERROR_SUCCESS);
    ScreenDC screen;
    if (!screen) return GdiCreationFailure();
    // The query is made with a plain 40-byte header, so that masks and colour
    // table land right behind it on every platform; the file gets biSize 52.
    DibDescription dib{};
    dib.header.biSize = sizeof(BITMAPINFOHEADER);
    BITMAPINFO* info = reinterpret_cast<BITMAPINFO*>(&dib);
    const UINT lines = static_cast<UINT>(description.bmHeight);
    if (GetDIBits(screen.get(), bitmap, 0, lines, nullptr, info, DIB_RGB_COLORS) == 0) return ERROR_NOT_SUPPORTED;
    if (dib.header.biCompression != BI_RGB && dib.header.biCompression != BI_BITFIELDS) return ERROR_NOT_SUPPORTED;
    if (layout == BmpLayout::kPlainInfoHeader) {
        // Only 16-bit rows need their masks; the bitmap's own are asked for.
        const bool bitFields = dib.header.biBitCount == 16;
        dib.header.biCompression = bitFields ? BI_BITFIELDS : BI_RGB;
        std::memset(dib.colours, 0, kMaskBytes);
    }

    // The buffer is sized from width, depth and rows, never from the reported
    // image size alone, so the fetch cannot overrun it.
    if (!IsKnownDepth(dib.header.biBitCount)) return ERROR_NOT_SUPPORTED;
    const size_t pixelBytes = PixelBytes(dib.header);
    // Rows the platform could not hand over in one block: over the budget.
    if (pixelBytes == 0) return ERROR_NOT_ENOUGH_MEMORY;
    std::unique_ptr<BYTE[]> pixels(new (std::nothrow) BYTE[pixelBytes]);
    if (!pixels) return ERROR_NOT_ENOUGH_MEMORY;
    SetLastError(ERROR_SUCCESS);
    if (GetDIBits(screen.get(), bitmap, 0, lines, pixels.get(), info, DIB_RGB_COLORS) == 0)
        return LastFailureCode(ERROR_NOT_ENOUGH_MEMORY);
    dib.header.biSizeImage = static_cast<DWORD>(pixelBytes);

    const size_t paletteBytes = PaletteEntries(dib.header) * sizeof(RGBQUAD);
    const size_t headerBytes = HeaderBytes(dib.header, layout);
    const size_t pixelOffset = headerBytes + paletteBytes;
    // A BMP file counts its size in 32 bits.
    if (pixelBytes > std::numeric_limits<DWORD>::max() - pixelOffset) return ERROR_NOT_SUPPORTED;
    const auto headers = BuildHeaders(dib, static_cast<DWORD>(pixelOffset + pixelBytes),
                                      static_cast<DWORD>(pixelOffset), layout);

    const BYTE* palette = reinterpret_cast<const BYTE*>(dib.colours);
    return WriteWholeFile(fileName, {FilePart(headers.data(), headerBytes), FilePart(palette, paletteBytes),
                                     FilePart(pixels.get(), pixelBytes)});
}

}  // namespace

int WriteBitmapFile(HBITMAP bitmap, LPCWSTR fileName, BmpLayout layout, BitmapAlpha alpha) {
    const DWORD failure = alpha == BitmapAlpha::kPremultiplied ? WriteAlphaFileOrSayWhy(bitmap, fileName)
                                                               : WriteOrSayWhy(bitmap, fileName, layout);
    if (failure == ERROR_SUCCESS) return 1;
    SetLastError(failure);
    return 0;
}

}  // namespace zova
