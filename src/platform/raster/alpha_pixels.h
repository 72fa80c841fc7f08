// The arithmetic of AlphaBlend on one pixel, as Windows' GDI does it (found
// by experiment under Wine, where every combination of source, alpha and
// destination byte was compared). A pixel here is a 32-bit word of four
// 8-bit channels, blue in the low byte, then green, red and alpha: the
// layout of 32-bit BI_RGB DIBs, in which AlphaBlend does its work whatever
// the formats on either side.
//
// With the source's own alpha (AC_SRC_ALPHA), the source is premultiplied
// and lies over the destination:
//   v = s + round(d * (255 - sa) / 255)             every channel, alpha too
// where a SourceConstantAlpha c below 255 first scales every channel of the
// source, its alpha included: s = round(s * c / 255). Premultiplied colour
// bytes are at most their alpha, so v fits in 8 bits; a colour byte above
// its alpha (an invalid premultiplied value, which callers do hand over)
// gives v up to 510, and then the channel keeps v's low 8 bits while v's
// ninth bit is ORed into the lowest bit of the channel above (blue into
// green, green into red, red into alpha; alpha's is lost). That is what the
// system gives for such pixels, as a saturating sum would not.
//
// With the constant alpha alone, the two mix:
//   v = round((s * c + d * (255 - c)) / 255)         every channel, alpha too
//
// round(x / 255) is (x + 127) / 255 here: x never ends in an exact half.
#pragma once

#include <cstdint>

namespace zova::raster {

// round(x / 255) for x in [0, 65025], the range of a product of two bytes.
constexpr uint32_t DivideBy255Rounded(uint32_t x) { return (x + 127) / 255; }

constexpr uint32_t ChannelOf(uint32_t pixel, int channel) { return (pixel >> (8 * channel)) & 0xFF; }

// Every channel of the pixel scaled by alpha / 255, rounded.
constexpr uint32_t ScaleByConstant(uint32_t pixel, uint32_t alpha) {
    uint32_t result = 0;
    for (int channel = 0; channel < 4; ++channel)
        result |= DivideBy255Rounded(ChannelOf(pixel, channel) * alpha) << (8 * channel);
    return result;
}

// A premultiplied source over the destination, with the carries of invalid
// source bytes as described above.
constexpr uint32_t OverPremultiplied(uint32_t source, uint32_t destination) {
    const uint32_t inverse = 255 - (source >> 24);
    uint32_t result = 0;
    for (int channel = 0; channel < 4; ++channel) {
        const uint32_t sum = ChannelOf(source, channel) + DivideBy255Rounded(ChannelOf(destination, channel) * inverse);
        result |= sum << (8 * channel);  // the ninth bit lands on the next channel's lowest
    }
    return result;
}

// The source and destination mixed by a constant alpha.
constexpr uint32_t MixByConstant(uint32_t source, uint32_t destination, uint32_t alpha) {
    uint32_t result = 0;
    for (int channel = 0; channel < 4; ++channel)
        result |= DivideBy255Rounded(ChannelOf(source, channel) * alpha + ChannelOf(destination, channel) * (255 - alpha))
                  << (8 * channel);
    return result;
}

// Values checked against the system's results.
static_assert(OverPremultiplied(0x80402010, 0x80604020) == 0xC0704020);
static_assert(OverPremultiplied(0x40FF8020, 0x80604020) == 0xA147B038);  // red carries into alpha
static_assert(OverPremultiplied(0x00000000, 0x80604020) == 0x80604020);
static_assert(MixByConstant(0x80402010, 0x80604020, 128) == 0x80503018);
static_assert(OverPremultiplied(ScaleByConstant(0x40FF8020, 128), 0x80604020) == 0x90D4782C);

}  // namespace zova::raster
