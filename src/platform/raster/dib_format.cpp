/*
 * Turns a caller's packed DIB header into a DibDescription: size, row order, stride, and either a
 * palette or channel masks. The first four bytes of the record give its header size, and that
 * choice decides how everything after them is read. DescribeDib takes the 12-byte or the longer
 * path, sets the pixel format, and ends both in FinishDescription, which needs the depth already
 * set to work out the stride. DibHeaderSize makes the same choice but reports the raw dimensions
 * without judging them.
 */
#include "raster/dib_format.h"

#include <climits>
#include <cstring>

#include "raster/pixel_access.h"
#include "raster/surface.h"
#include "zova_dib_geometry.h"

namespace zova::raster {
namespace {

constexpr DWORD kCoreHeaderSize = 12;

// The twelve bytes of a BITMAPCOREHEADER.
struct CoreHeader {
    DWORD size;
    WORD width;
    WORD height;
    WORD planes;
    WORD bitCount;
};

DWORD HeaderSizeOf(const void* record) {
    DWORD size;
    std::memcpy(&size, record, sizeof(size));
    return size;
}

// Copies field by field from byte offsets, so the record needs no particular alignment. Width and
// height are unsigned 16-bit values here, so a core header cannot ask for top-down rows.
CoreHeader ReadCore(const void* record) {
    const auto* bytes = static_cast<const uint8_t*>(record);
    CoreHeader core{};
    std::memcpy(&core.size, bytes, 4);
    std::memcpy(&core.width, bytes + 4, 2);
    std::memcpy(&core.height, bytes + 6, 2);
    std::memcpy(&core.planes, bytes + 8, 2);
    std::memcpy(&core.bitCount, bytes + 10, 2);
    return core;
}

bool IndexedDepth(int bitsPerPixel) { return bitsPerPixel == 1 || bitsPerPixel == 4 || bitsPerPixel == 8; }

// Fills the format of an indexed DIB from its colour table, `entries` records
// of `entrySize` bytes (3 or 4) starting at `table`.
void ReadColourTable(const uint8_t* table, size_t entries, size_t entrySize, SurfaceFormat* format) {
    // The caller's record must hold all the entries, as no buffer length reaches this code to
    // check against.
    std::vector<COLORREF> palette(entries);
    for (size_t i = 0; i < entries; ++i) {
        const uint8_t* entry = table + i * entrySize;  // blue, green, red (, reserved)
        palette[i] = RGB(entry[2], entry[1], entry[0]);
    }
    format->layout = IndexedLayout(std::move(palette));
}

bool FinishDescription(int width, int64_t signedHeight, DibDescription* description) {
    // INT_MIN is refused because its magnitude, 2147483648, does not fit the int height. The
    // 64-bit parameter keeps the negation below from overflowing: -10 becomes height 10 with
    // topDown set.
    if (width <= 0 || signedHeight == 0 || signedHeight == INT_MIN) return false;
    description->width = width;
    description->topDown = signedHeight < 0;
    description->height = static_cast<int>(signedHeight < 0 ? -signedHeight : signedHeight);
    const uint64_t stride = DibStride(width, description->format.bitsPerPixel);
    // A zero byte count means the block is refused, so the stride is narrowed to size_t only after
    // this test.
    if (CheckedBlockBytes(stride, description->height) == 0) return false;
    description->stride = static_cast<size_t>(stride);
    return true;
}

}  // namespace

bool IsInfoHeaderSize(DWORD size) {
    return size == 40 || size == 52 || size == 56 || size == 108 || size == 124;
}

bool ValidMask(uint32_t mask, int bitsPerPixel) {
    ChannelMask channel;
    if (!MakeChannel(mask, &channel)) return false;
    // The depth test must come first, since shifting a 32-bit value by 32 is undefined. At 16
    // bits, 0xF800 >> 16 is 0 and fits, while 0x1F0000 >> 16 is 0x1F and does not.
    return bitsPerPixel >= 32 || (mask >> bitsPerPixel) == 0;
}

bool DibHeaderSize(const BITMAPINFOHEADER* header, int* width, int* height) {
    if (!header) return false;
    const DWORD size = HeaderSizeOf(header);
    if (size == kCoreHeaderSize) {
        const CoreHeader core = ReadCore(header);
        *width = core.width;
        *height = core.height;
        return true;
    }
    // On failure the outputs stay untouched. On success the height keeps its sign, unlike in
    // DescribeDib.
    if (!IsInfoHeaderSize(size)) return false;
    *width = header->biWidth;
    *height = header->biHeight;
    return true;
}

bool DescribeDib(const BITMAPINFO* info, UINT usage, DibDescription* description) {
    if (!info || (usage != DIB_RGB_COLORS && usage != DIB_PAL_COLORS)) return false;
    *description = DibDescription{};
    const auto* record = reinterpret_cast<const uint8_t*>(info);
    const DWORD headerSize = HeaderSizeOf(info);

    if (headerSize == kCoreHeaderSize) {
        const CoreHeader core = ReadCore(info);
        const int depth = core.bitCount;
        if (!PixelAccessFor(depth) || depth == 16 || depth == 32) return false;
        description->format.bitsPerPixel = depth;
        if (IndexedDepth(depth)) {
            if (usage != DIB_RGB_COLORS) return false;
            // A 4-bit core DIB reads 16 entries of 3 bytes, 48 bytes starting at offset 12.
            ReadColourTable(record + kCoreHeaderSize, size_t{1} << depth, 3, &description->format);
        } else {
            description->format.layout = MaskedLayout(0xFF0000, 0x00FF00, 0x0000FF);
        }
        return FinishDescription(core.width, core.height, description);
    }

    if (!IsInfoHeaderSize(headerSize)) return false;
    BITMAPINFOHEADER header;
    // Every size accepted above is at least 40, so this copy stays within the header.
    std::memcpy(&header, info, sizeof(header));
    const int depth = header.biBitCount;
    if (!PixelAccessFor(depth)) return false;
    description->format.bitsPerPixel = depth;

    if (header.biCompression == BI_RGB) {
        if (IndexedDepth(depth)) {
            if (usage != DIB_RGB_COLORS) return false;
            const size_t full = size_t{1} << depth;
            // Zero means a full table, and larger counts are clamped to it: at 8 bits, 0 and 300
            // both give 256 entries, while 16 gives 16.
            const size_t entries = header.biClrUsed == 0 || header.biClrUsed > full ? full : header.biClrUsed;
            ReadColourTable(record + headerSize, entries, 4, &description->format);
        } else if (depth == 16) {
            description->format.layout = MaskedLayout(0x7C00, 0x03E0, 0x001F);
        } else {
            description->format.layout = MaskedLayout(0xFF0000, 0x00FF00, 0x0000FF);
        }
    } else if (header.biCompression == BI_BITFIELDS && (depth == 16 || depth == 32)) {
        uint32_t masks[3];
        std::memcpy(masks, record + kMasksOffset, sizeof(masks));
        for (uint32_t mask : masks)
            if (!ValidMask(mask, depth)) return false;
        description->format.layout = MaskedLayout(masks[0], masks[1], masks[2]);
    } else {
        return false;  // run-length and other compressed pixels are not read here
    }
    return FinishDescription(header.biWidth, header.biHeight, description);
}

}  // namespace zova::raster
