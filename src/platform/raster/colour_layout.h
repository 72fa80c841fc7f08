// What pixel values mean: either an index into a colour table (1, 4, 8 bits)
// or three channel masks (16, 24, 32 bits). A SurfaceFormat is a depth plus
// its layout; every surface, device bitmap or DIB section, carries one.
#pragma once

#include <cstdint>
#include <vector>

#include "zova_platform.h"

namespace zova::raster {

// One colour channel of a masked pixel.
struct ChannelMask {
    uint32_t mask = 0;
    int shift = 0;  // position of the lowest bit of the mask
    int bits = 0;   // width of the mask

    // The channel's 8-bit value: wider masks keep their top 8 bits, narrower
    // ones are expanded with their top bits repeated below (5 bits 10110 ->
    // 10110101), so full intensity stays 255.
    uint8_t Expand(uint32_t pixel) const;
    // The channel bits for an 8-bit value: its top bits, shifted into place.
    uint32_t Compress(uint8_t value) const;
};

// A channel of the given mask; false unless the mask's bits are contiguous
// (0 is accepted: the channel then reads as 0).
bool MakeChannel(uint32_t mask, ChannelMask* channel);

struct ColourLayout {
    bool indexed = false;
    std::vector<COLORREF> palette;  // indexed: the colour of each value
    ChannelMask red, green, blue;   // masked

    COLORREF ColourOf(uint32_t pixel) const;
    // The pixel value for a colour; for a colour table the nearest entry
    // (exact matches first, then the least squared RGB distance).
    uint32_t PixelOf(COLORREF colour) const;
    // The pixel value for a colour converted from masked pixels (16, 24 or
    // 32 bits) into 8-bit pixels: for a colour table an exact entry (as
    // PixelOf finds it), else PixelOfCellCentre's, the entry nearest to the
    // centre of the colour's cell of 5 bits a channel. Windows' GDI matches such pixels
    // this way, as Wine shows it: a colour between two close entries can get
    // the one farther from it. Colour-table sources, 1- and 4-bit
    // destinations, brushes and halftoning take PixelOf.
    uint32_t PixelOfConverted(COLORREF colour) const;
    // For a colour table the entry nearest to the centre of the colour's cell
    // of 5 bits a channel (ties to the lower entry), even where an entry
    // holds the colour itself: how AlphaBlend matches what it blended into
    // tables of 4 and 8 bits on Windows' GDI, as Wine shows it.
    uint32_t PixelOfCellCentre(COLORREF colour) const;
    // PixelOf of count colours (their low 24 bits), one table's worth at a time.
    void PixelsOf(const COLORREF* colours, size_t count, uint32_t* values) const;
    bool operator==(const ColourLayout& other) const;
};

struct SurfaceFormat {
    int bitsPerPixel = 0;
    ColourLayout layout;

    bool IsMonochrome() const { return bitsPerPixel == 1; }
    bool operator==(const SurfaceFormat& other) const {
        return bitsPerPixel == other.bitsPerPixel && layout == other.layout;
    }
};

ColourLayout MaskedLayout(uint32_t redMask, uint32_t greenMask, uint32_t blueMask);
ColourLayout IndexedLayout(std::vector<COLORREF> palette);

// The formats of device bitmaps that CreateBitmap makes by depth, at depths
// other than the screen's (at the screen's depth it makes the screen's format):
//   1: black and white; 4: the 16 VGA colours (dark grey at 7, light grey
//   at 8); 8: the system's 20 static colours around an 8 x 8 x 4 red,
//   green and blue ramp (the table Windows' GDI gives 8-bit DIBs of device
//   bitmaps, as Wine shows it); 16: 5-5-5 (the layout of
//   16-bit BI_RGB, which GetDIBits reports for such a bitmap on Windows'
//   GDI); 24, 32: 8-8-8.
SurfaceFormat DeviceFormat(int bitsPerPixel);
// The virtual screen's format: ScreenConfig's depth as a device format,
// except that a 16-bit screen is 5-6-5, the layout of 16-bit displays.
SurfaceFormat ScreenFormat();
// The default palette of an indexed depth (as DeviceFormat).
std::vector<COLORREF> DefaultPalette(int bitsPerPixel);

}  // namespace zova::raster
