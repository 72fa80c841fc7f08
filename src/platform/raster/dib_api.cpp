// Device-independent bits in and out: CreateDIBSection, CreateDIBitmap,
// SetDIBits, GetDIBits.
//
// Scan lines are numbered as Windows numbers them: for bits with the bottom
// row first (positive biHeight) scan line 0 is the bitmap's bottom row, for
// top-down bits (negative biHeight) its top row. The caller's buffer holds
// the requested scan lines in the DIB's row order. Lines beyond the bitmap or
// beyond the DIB's own height are not transferred; the functions return the
// number of lines transferred, 0 on failure. Pixels convert through their
// colours (no monochrome background/text rules: those belong to BitBlt).
//
// Choices where Windows leaves room:
// - GetDIBits and SetDIBits also work on a bitmap that is selected into a
//   context.
// - GetDIBits with biBitCount 0 only completes the header (the buffer, if
//   any, is not written) and returns the bitmap's height. As on Windows it
//   writes nothing behind the header, not even the masks of a BI_BITFIELDS
//   bitmap: the caller may have room for the header alone.
// - GetDIBits with BI_BITFIELDS uses the masks in the record when any is
//   non-zero, otherwise the bitmap's own layout when its depth matches, else
//   5-6-5 or 8-8-8; the masks used are written back.
// - A colour table written by GetDIBits has 2^depth entries, or biClrUsed when
//   that is smaller; it is the bitmap's own table when the depth matches,
//   otherwise DefaultPalette(depth).
// - CreateDIBitmap with CBM_INIT but no bits or no BITMAPINFO gives null.
// - CreateDIBSection maps no file sections: a section handle gives null.
#include <algorithm>
#include <cstring>

#include "raster/bitmap_factory.h"
#include "raster/dib_format.h"
#include "raster/exported_call.h"
#include "raster/transfer.h"
#include "zova_dib_geometry.h"

using namespace zova::raster;

namespace {

// The scan lines [first, first + lines) that exist in both the bitmap and the DIB.
int ClipLines(UINT first, UINT lines, int bitmapHeight, int dibHeight) {
    const int64_t available = std::min(bitmapHeight, dibHeight);
    if (static_cast<int64_t>(first) >= available) return 0;
    return static_cast<int>(std::min<int64_t>(lines, available - first));
}

// The bitmap row shown by the first row of a block of `count` scan lines
// starting at `first` (the block is always copied top row first).
int TopBitmapRow(UINT first, int count, bool topDown, int bitmapHeight) {
    return topDown ? static_cast<int>(first) : bitmapHeight - static_cast<int>(first) - count;
}

// Writes count lines of dib bits into the bitmap; returns the number written.
int StoreLines(Surface& bitmap, UINT first, UINT lines, const void* bits, const DibDescription& dib) {
    const int count = ClipLines(first, lines, bitmap.height(), dib.height);
    if (count == 0) return 0;
    auto source = Surface::View(static_cast<uint8_t*>(const_cast<void*>(bits)), dib.width, count, dib.stride,
                                dib.format, !dib.topDown);
    if (!source) return 0;
    CopyBlock(bitmap, 0, TopBitmapRow(first, count, dib.topDown, bitmap.height()), std::min(dib.width, bitmap.width()),
              count, source.get(), 0, 0, RasterOperation{}, ColourOnlyTransfer());
    return count;
}

void WriteMasks(BITMAPINFO* info, const ColourLayout& layout) {
    const uint32_t masks[3] = {layout.red.mask, layout.green.mask, layout.blue.mask};
    std::memcpy(reinterpret_cast<uint8_t*>(info) + kMasksOffset, masks, sizeof(masks));
}

void WriteColourTable(BITMAPINFO* info, DWORD headerSize, const std::vector<COLORREF>& palette) {
    uint8_t* table = reinterpret_cast<uint8_t*>(info) + headerSize;
    for (size_t i = 0; i < palette.size(); ++i) {
        const RGBQUAD entry{GetBValue(palette[i]), GetGValue(palette[i]), GetRValue(palette[i]), 0};
        std::memcpy(table + i * sizeof(RGBQUAD), &entry, sizeof(entry));
    }
}

// Completes a header with the bitmap's own format (biBitCount 0).
int CompleteHeader(const Surface& bitmap, BITMAPINFO* info) {
    const SurfaceFormat& format = bitmap.format();
    BITMAPINFOHEADER& header = info->bmiHeader;
    header.biWidth = bitmap.width();
    header.biHeight = bitmap.height();
    header.biPlanes = 1;
    header.biBitCount = static_cast<WORD>(format.bitsPerPixel);
    const bool masked = format.bitsPerPixel == 16 || format.bitsPerPixel == 32;
    header.biCompression = masked ? BI_BITFIELDS : BI_RGB;
    header.biSizeImage = static_cast<DWORD>(bitmap.stride() * static_cast<size_t>(bitmap.height()));
    header.biXPelsPerMeter = 0;
    header.biYPelsPerMeter = 0;
    header.biClrUsed = 0;
    header.biClrImportant = 0;
    return bitmap.height();
}

// The format GetDIBits delivers for a header that names a depth.
bool RequestedFormat(const Surface& bitmap, const BITMAPINFO* info, UINT usage, SurfaceFormat* format) {
    const BITMAPINFOHEADER& header = info->bmiHeader;
    const int depth = header.biBitCount;
    if (!PixelAccessFor(depth)) return false;
    const SurfaceFormat& own = bitmap.format();
    format->bitsPerPixel = depth;
    if (depth <= 8) {
        if (header.biCompression != BI_RGB || usage != DIB_RGB_COLORS) return false;
        std::vector<COLORREF> palette = own.bitsPerPixel == depth && own.layout.indexed ? own.layout.palette
                                                                                        : DefaultPalette(depth);
        const size_t full = size_t{1} << depth;
        palette.resize(full, RGB(0, 0, 0));
        if (header.biClrUsed != 0 && header.biClrUsed < full) palette.resize(header.biClrUsed);
        format->layout = IndexedLayout(std::move(palette));
        return true;
    }
    if (header.biCompression == BI_RGB) {
        format->layout = depth == 16 ? MaskedLayout(0x7C00, 0x03E0, 0x001F) : MaskedLayout(0xFF0000, 0x00FF00, 0x0000FF);
        return true;
    }
    if (header.biCompression != BI_BITFIELDS || depth == 24) return false;
    uint32_t masks[3];
    std::memcpy(masks, reinterpret_cast<const uint8_t*>(info) + kMasksOffset, sizeof(masks));
    if (masks[0] == 0 && masks[1] == 0 && masks[2] == 0) {
        if (own.bitsPerPixel == depth && !own.layout.indexed) format->layout = own.layout;
        else format->layout = depth == 16 ? MaskedLayout(0xF800, 0x07E0, 0x001F) : MaskedLayout(0xFF0000, 0x00FF00, 0x0000FF);
        return true;
    }
    for (uint32_t mask : masks)
        if (!ValidMask(mask, depth)) return false;
    format->layout = MaskedLayout(masks[0], masks[1], masks[2]);
    return true;
}

int FetchLines(const Surface& bitmap, UINT first, UINT lines, void* bits, BITMAPINFO* info, UINT usage) {
    const DWORD headerSize = info->bmiHeader.biSize;
    SurfaceFormat format;
    if (!RequestedFormat(bitmap, info, usage, &format)) return 0;
    const LONG width = info->bmiHeader.biWidth;
    const LONG signedHeight = info->bmiHeader.biHeight;
    if (width <= 0 || signedHeight == 0 || signedHeight == INT32_MIN) return 0;
    const bool topDown = signedHeight < 0;
    const int height = topDown ? -signedHeight : signedHeight;
    const uint64_t stride = zova::DibStride(width, format.bitsPerPixel);
    const size_t imageBytes = CheckedBlockBytes(stride, height);
    if (imageBytes == 0) return 0;

    const auto writeColourInformation = [&] {
        if (format.layout.indexed) WriteColourTable(info, headerSize, format.layout.palette);
        else if (info->bmiHeader.biCompression == BI_BITFIELDS) WriteMasks(info, format.layout);
    };
    if (!bits) {
        // A depth is named but no buffer given: say how much room the lines need.
        info->bmiHeader.biSizeImage = static_cast<DWORD>(imageBytes);
        writeColourInformation();
        return bitmap.height();
    }

    const int count = ClipLines(first, lines, bitmap.height(), height);
    if (count == 0) return 0;
    // Every byte of the rows is written: the pixels by the copy, the rest of
    // each row (padding, columns beyond the bitmap, the partial last byte of
    // sub-byte pixels) zeroed first.
    const int copyWidth = std::min<int>(width, bitmap.width());
    const size_t copiedBytes = static_cast<size_t>(copyWidth) * static_cast<size_t>(format.bitsPerPixel) / 8;
    for (int row = 0; row < count; ++row)
        std::memset(static_cast<uint8_t*>(bits) + static_cast<size_t>(stride) * static_cast<size_t>(row) + copiedBytes, 0,
                    static_cast<size_t>(stride) - copiedBytes);
    auto destination =
        Surface::View(static_cast<uint8_t*>(bits), width, count, static_cast<size_t>(stride), format, !topDown);
    if (!destination) return 0;
    CopyBlock(*destination, 0, 0, copyWidth, count, &bitmap, 0, TopBitmapRow(first, count, topDown, bitmap.height()),
              RasterOperation{}, ColourOnlyTransfer());
    // The size of the whole image the header describes, as Windows' GDI reports it with the rows.
    info->bmiHeader.biSizeImage = static_cast<DWORD>(imageBytes);
    writeColourInformation();
    return count;
}

bool UsableContext(HDC dc) { return !dc || FindDC(dc); }

}  // namespace

extern "C" {

ZOVA_PLATFORM_API HBITMAP WINAPI CreateDIBSection(HDC dc, const BITMAPINFO* info, UINT usage, void** bits,
                                                  HANDLE section, DWORD) {
    if (bits) *bits = nullptr;
    return GdiCallUnlocking<HBITMAP>(nullptr, [&](auto& tableLock) -> HBITMAP {
        DibDescription dib;
        if (section || !UsableContext(dc) || !DescribeDib(info, usage, &dib)) return nullptr;
        // The new surface is no object yet: nothing else can reach it.
        tableLock.unlock();
        auto surface =
            Surface::Allocate(dib.width, dib.height, dib.format, !dib.topDown, Surface::Contents::ZeroedForWriting);
        if (!surface) return nullptr;
        tableLock.lock();
        uint8_t* pixels = surface->bits();
        HBITMAP bitmap = RegisterBitmap(std::move(surface), true);
        if (bitmap && bits) *bits = pixels;
        return bitmap;
    });
}

ZOVA_PLATFORM_API HBITMAP WINAPI CreateDIBitmap(HDC dc, const BITMAPINFOHEADER* header, DWORD init, const void* bits,
                                                const BITMAPINFO* info, UINT usage) {
    return GdiCallUnlocking<HBITMAP>(nullptr, [&](auto& tableLock) -> HBITMAP {
        SurfaceFormat format;
        int width = 0, height = 0;
        if (!CompatibleFormat(dc, &format) || !DibHeaderSize(header, &width, &height)) return nullptr;
        tableLock.unlock();
        if (height == INT32_MIN) return nullptr;
        height = height < 0 ? -height : height;
        if (width <= 0 || height == 0) return nullptr;
        DibDescription dib;
        const bool initialise = (init & CBM_INIT) != 0;
        if (initialise && (!bits || !DescribeDib(info, usage, &dib))) return nullptr;
        // Bits that cover the whole bitmap leave nothing to clear first.
        const bool covered = initialise && dib.width >= width && dib.height >= height;
        auto surface = Surface::Allocate(width, height, format, false,
                                         covered ? Surface::Contents::Undefined : Surface::Contents::Zeroed);
        if (!surface) return nullptr;
        if (initialise) StoreLines(*surface, 0, static_cast<UINT>(dib.height), bits, dib);
        tableLock.lock();
        return RegisterBitmap(std::move(surface), false);
    });
}

ZOVA_PLATFORM_API int WINAPI SetDIBits(HDC dc, HBITMAP bitmap, UINT firstLine, UINT lines, const void* bits,
                                       const BITMAPINFO* info, UINT usage) {
    return GdiCallUnlocking(0, [&](auto& tableLock) {
        BitmapRecord* record = FindBitmap(bitmap);
        DibDescription dib;
        if (!record || !bits || !UsableContext(dc) || !DescribeDib(info, usage, &dib)) return 0;
        const SharedSurface surface = record->surface;
        tableLock.unlock();
        const SurfaceLocks pixels(surface.get());
        return StoreLines(*surface, firstLine, lines, bits, dib);
    });
}

ZOVA_PLATFORM_API int WINAPI GetDIBits(HDC dc, HBITMAP bitmap, UINT firstLine, UINT lines, LPVOID bits,
                                       LPBITMAPINFO info, UINT usage) {
    return GdiCallUnlocking(0, [&](auto& tableLock) {
        BitmapRecord* record = FindBitmap(bitmap);
        if (!record || !info || !UsableContext(dc) || !IsInfoHeaderSize(info->bmiHeader.biSize)) return 0;
        if (info->bmiHeader.biBitCount == 0) return CompleteHeader(*record->surface, info);
        const SharedSurface surface = record->surface;
        tableLock.unlock();
        const SurfaceLocks pixels(surface.get());
        return FetchLines(*surface, firstLine, lines, bits, info, usage);
    });
}

}  // extern "C"
