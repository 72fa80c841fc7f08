/*
 * Translates between pixel values and COLORREFs and builds the layouts that say how. A masked
 * layout takes its shifts and widths from MakeChannel, and Expand and Compress then work from
 * those; an indexed layout searches its palette linearly for the nearest entry. PixelOf is the
 * common path, and its two variants differ from it only for indexed layouts. DeviceFormat pairs a
 * depth with a default layout, and ScreenFormat adjusts that for the screen. The conversions
 * change no state, so a built layout can be read repeatedly in any order.
 */
#include "raster/colour_layout.h"

#include <iterator>
#include <limits>

#include "raster/screen_config.h"

namespace zova::raster {

uint8_t ChannelMask::Expand(uint32_t pixel) const {
    if (bits == 0) return 0;
    const uint32_t value = (pixel & mask) >> shift;
    if (bits >= 8) return static_cast<uint8_t>(value >> (bits - 8));
    uint32_t result = 0;
    int filled = 0;
    // Each round writes one more copy of the channel below the last, and the final one loses the
    // low bits that no longer fit. With 3 bits 101 the positions are 5, 2 and -1, giving 10110110;
    // a single bit takes eight rounds and gives 0 or 255.
    while (filled < 8) {
        // Place the channel's bits below what is already filled, top bits first.
        const int position = 8 - filled - bits;
        result |= position >= 0 ? value << position : value >> -position;
        filled += bits;
    }
    return static_cast<uint8_t>(result);
}

uint32_t ChannelMask::Compress(uint8_t value) const {
    if (bits == 0) return 0;
    // The inverse of Expand's scaling, by truncation, not rounding: with 5 bits, 200 becomes 200
    // >> 3 = 25, which Expand reads back as 206. Channels wider than 8 bits get zeros in their
    // extra low bits.
    const uint32_t channel = bits >= 8 ? static_cast<uint32_t>(value) << (bits - 8) : value >> (8 - bits);
    return (channel << shift) & mask;
}

// The channel is reset before the mask is checked, so a rejected mask leaves bits at 0, and Expand
// and Compress then both give 0. MaskedLayout ignores the result and ends up with such a channel.
bool MakeChannel(uint32_t mask, ChannelMask* channel) {
    *channel = ChannelMask{};
    // Zero has to leave here, as the search for the lowest set bit below would never find one.
    if (mask == 0) return true;
    int shift = 0;
    while (!((mask >> shift) & 1u)) ++shift;
    const uint32_t run = mask >> shift;
    // Adding 1 to an unbroken run of ones carries past all of them, so no bit is shared: 0111 &
    // 1000 is 0, but 1011 & 1100 leaves 1000. A full 32-bit run wraps to 0 and passes too.
    if ((run & (run + 1)) != 0) return false;  // a gap inside the mask
    int bits = 0;
    while (bits < 32 && ((run >> bits) & 1u)) ++bits;
    channel->mask = mask;
    channel->shift = shift;
    channel->bits = bits;
    return true;
}

COLORREF ColourLayout::ColourOf(uint32_t pixel) const {
    // An index past the end of a short palette reads as black.
    if (indexed) return pixel < palette.size() ? palette[pixel] : RGB(0, 0, 0);
    return RGB(red.Expand(pixel), green.Expand(pixel), blue.Expand(pixel));
}

namespace {

// The first of the table's entries at the least squared RGB distance from
// (r, g, b): an entry that holds the colour itself, where there is one.
uint32_t NearestEntry(const std::vector<COLORREF>& palette, int r, int g, int b) {
    uint32_t best = 0;
    long bestDistance = std::numeric_limits<long>::max();
    for (size_t i = 0; i < palette.size(); ++i) {
        const long dr = GetRValue(palette[i]) - r, dg = GetGValue(palette[i]) - g, db = GetBValue(palette[i]) - b;
        const long distance = dr * dr + dg * dg + db * db;
        // The strict comparison keeps the lowest index among equally near entries. An empty
        // palette never gets here, and the result is then 0.
        if (distance < bestDistance) {
            bestDistance = distance;
            best = static_cast<uint32_t>(i);
            if (distance == 0) break;
        }
    }
    return best;
}

// The centre of a channel's cell of 5 bits.
int CellCentre(int channel) { return (channel & 0xF8) | 4; }

}  // namespace

uint32_t ColourLayout::PixelOf(COLORREF colour) const {
    const int r = GetRValue(colour), g = GetGValue(colour), b = GetBValue(colour);
    if (!indexed) {
        return red.Compress(static_cast<uint8_t>(r)) | green.Compress(static_cast<uint8_t>(g)) |
               blue.Compress(static_cast<uint8_t>(b));
    }
    return NearestEntry(palette, r, g, b);
}

uint32_t ColourLayout::PixelOfConverted(COLORREF colour) const {
    // PixelOf finds the entry that holds the colour, where one does.
    const uint32_t nearest = PixelOf(colour);
    // The size check covers an empty palette, for which PixelOf still returns 0. Only the low 24
    // bits count as the colour, so a differing top byte does not spoil an exact match.
    if (!indexed || (nearest < palette.size() && (palette[nearest] & 0xFFFFFF) == (colour & 0xFFFFFF))) return nearest;
    return PixelOfCellCentre(colour);
}

uint32_t ColourLayout::PixelOfCellCentre(COLORREF colour) const {
    if (!indexed) return PixelOf(colour);
    // Each channel moves to the middle of its group of eight values before the search: 200 to 207
    // all become 204, and 255 becomes 252.
    return NearestEntry(palette, CellCentre(GetRValue(colour)), CellCentre(GetGValue(colour)),
                        CellCentre(GetBValue(colour)));
}

void ColourLayout::PixelsOf(const COLORREF* colours, size_t count, uint32_t* values) const {
    if (!indexed && red.mask == 0xFF0000 && green.mask == 0x00FF00 && blue.mask == 0x0000FF) {
        // 8-8-8: the colour with red and blue swapped, nothing to scale.
        for (size_t i = 0; i < count; ++i) {
            const COLORREF c = colours[i];
            // A COLORREF keeps red in its low byte, so 0x332211 becomes the pixel 0x112233.
            values[i] = ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
        }
        return;
    }
    for (size_t i = 0; i < count; ++i) values[i] = PixelOf(colours[i] & 0xFFFFFF);
}

bool ColourLayout::operator==(const ColourLayout& other) const {
    if (indexed != other.indexed) return false;
    if (indexed) return palette == other.palette;
    // Shift and width follow from the mask when MakeChannel fills the channel, so comparing the
    // masks is enough.
    return red.mask == other.red.mask && green.mask == other.green.mask && blue.mask == other.blue.mask;
}

ColourLayout MaskedLayout(uint32_t redMask, uint32_t greenMask, uint32_t blueMask) {
    ColourLayout layout;
    MakeChannel(redMask, &layout.red);
    MakeChannel(greenMask, &layout.green);
    MakeChannel(blueMask, &layout.blue);
    return layout;
}

ColourLayout IndexedLayout(std::vector<COLORREF> palette) {
    ColourLayout layout;
    layout.indexed = true;
    layout.palette = std::move(palette);
    return layout;
}

std::vector<COLORREF> DefaultPalette(int bitsPerPixel) {
    // The first and last ten entries of the 8-bit table are the system's
    // twenty static colours; the 4-bit table is its dark eight and its
    // bright eight, dark grey before light grey.
    static constexpr COLORREF kFirstTen[10] = {RGB(0, 0, 0),     RGB(128, 0, 0),     RGB(0, 128, 0),
                                               RGB(128, 128, 0), RGB(0, 0, 128),     RGB(128, 0, 128),
                                               RGB(0, 128, 128), RGB(192, 192, 192), RGB(192, 220, 192),
                                               RGB(166, 202, 240)};
    static constexpr COLORREF kLastTen[10] = {RGB(255, 251, 240), RGB(160, 160, 164), RGB(128, 128, 128),
                                              RGB(255, 0, 0),     RGB(0, 255, 0),     RGB(255, 255, 0),
                                              RGB(0, 0, 255),     RGB(255, 0, 255),   RGB(0, 255, 255),
                                              RGB(255, 255, 255)};
    switch (bitsPerPixel) {
    case 1: return {RGB(0, 0, 0), RGB(255, 255, 255)};
    case 4:
        return {RGB(0, 0, 0),       RGB(128, 0, 0),   RGB(0, 128, 0),   RGB(128, 128, 0),
                RGB(0, 0, 128),     RGB(128, 0, 128), RGB(0, 128, 128), RGB(128, 128, 128),
                RGB(192, 192, 192), RGB(255, 0, 0),   RGB(0, 255, 0),   RGB(255, 255, 0),
                RGB(0, 0, 255),     RGB(255, 0, 255), RGB(0, 255, 255), RGB(255, 255, 255)};
    case 8: {
        // Between the static colours, entry i has red (i & 7) * 32, green
        // ((i >> 3) & 7) * 32 and blue ((i >> 6) & 3) * 64.
        std::vector<COLORREF> palette(std::begin(kFirstTen), std::end(kFirstTen));
        palette.reserve(256);
        // These 236 entries bring the ten before and the ten after to 256. The index itself picks
        // the colour, so the bounds must match the size of the first table: entry 10 is RGB(64,
        // 32, 0), entry 245 RGB(160, 192, 192).
        for (int i = 10; i < 246; ++i)
            palette.push_back(RGB((i & 7) << 5, ((i >> 3) & 7) << 5, ((i >> 6) & 3) << 6));
        palette.insert(palette.end(), std::begin(kLastTen), std::end(kLastTen));
        return palette;
    }
    default: return {};
    }
}

SurfaceFormat DeviceFormat(int bitsPerPixel) {
    SurfaceFormat format;
    format.bitsPerPixel = bitsPerPixel;
    switch (bitsPerPixel) {
    case 1:
    case 4:
    case 8: format.layout = IndexedLayout(DefaultPalette(bitsPerPixel)); break;
    case 16: format.layout = MaskedLayout(0x7C00, 0x03E0, 0x001F); break;
    // At 32 bits the top byte lies outside the three masks, so PixelOf leaves it 0.
    default: format.layout = MaskedLayout(0xFF0000, 0x00FF00, 0x0000FF); break;
    }
    return format;
}

SurfaceFormat ScreenFormat() {
    SurfaceFormat format = DeviceFormat(Screen().bitsPerPixel);
    // Only the layout is replaced; the depth stays 16, and green gains the bit that 5-5-5 leaves
    // unused.
    if (format.bitsPerPixel == 16) format.layout = MaskedLayout(0xF800, 0x07E0, 0x001F);
    return format;
}

}  // namespace zova::raster
