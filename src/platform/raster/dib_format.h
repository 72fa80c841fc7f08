// Reading the description of device-independent bits: a BITMAPINFO (or a
// BITMAPCOREINFO when the header is 12 bytes), its masks and colour table.
//
// Header layouts accepted (offsets from the start of the record):
//   12 bytes  BITMAPCOREHEADER: 4 size, 6 width (WORD), 8 height (WORD),
//             10 planes, 12 bit count; 3-byte RGBTRIPLE colours follow,
//             2^bitcount of them; always bottom row first, BI_RGB.
//   40 bytes  BITMAPINFOHEADER; with BI_BITFIELDS the red, green and blue
//             masks follow the header (offset 40), then the colour table.
//   52, 56, 108, 124 bytes: the same first 40 bytes; the masks are part of
//             the header at offset 40; the colour table follows the header.
// Any other header size is refused.
#pragma once

#include <cstddef>
#include <cstdint>

#include "raster/colour_layout.h"
#include "zova_platform.h"

namespace zova::raster {

constexpr size_t kMasksOffset = 40;

struct DibDescription {
    int width = 0;
    int height = 0;        // rows, always positive
    bool topDown = false;  // negative biHeight: top row first
    SurfaceFormat format;
    size_t stride = 0;     // bytes per row, DWORD-aligned
};

// Reads the header and the colour information that follows it. usage is
// DIB_RGB_COLORS (or DIB_PAL_COLORS, accepted only where no colour table is
// involved, since contexts here carry no palette). Refuses compressed pixels,
// depths other than 1, 4, 8, 16, 24, 32, non-positive widths, a zero height,
// masks that are not contiguous or do not fit the depth, and sizes whose rows
// would overflow.
bool DescribeDib(const BITMAPINFO* info, UINT usage, DibDescription* description);

// Reads the width and height fields of a header, either layout.
bool DibHeaderSize(const BITMAPINFOHEADER* header, int* width, int* height);

// The header size of a BITMAPINFOHEADER-style record that this layer fills
// (GetDIBits): 40, 52, 56, 108 or 124.
bool IsInfoHeaderSize(DWORD size);

// A channel mask fits the depth and has no gaps.
bool ValidMask(uint32_t mask, int bitsPerPixel);

}  // namespace zova::raster
