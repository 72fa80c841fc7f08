#include "jpeg/pixel_converters.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace zova {
namespace {

// The fixed arithmetic of the three known 16-bit layouts, on 8-bit values:
//   blue  = (low byte of v & low byte of blue mask) << blueLeft;  out = b + (b >> blueRepeat)
//   green = (v & green mask) >> greenRight;                       out = g + (g >> greenRepeat)
//   red   = (v & red mask) >> redRight;                           out = r + (r >> redRepeat)
struct FixedLayout16 {
    uint32_t redMask;
    uint32_t greenMask;
    int blueLeft, blueRepeat;
    int greenRight, greenRepeat;
    int redRight, redRepeat;
};

constexpr FixedLayout16 kFixedLayouts[] = {
    {0xFC00, 0x03E0, 3, 5, 2, 5, 8, 6},  // red 6, green 5, blue 5 bits
    {0xF800, 0x07C0, 2, 6, 3, 5, 8, 5},  // red 5, green 5, blue 6 bits
    {0xF800, 0x07E0, 3, 5, 3, 6, 8, 5},  // red 5, green 6, blue 5 bits
};

inline uint8_t Repeat(uint8_t aligned, int shift) {
    return static_cast<uint8_t>(aligned + static_cast<uint8_t>(aligned >> shift));
}

// One channel of any mask: its bits moved to the top of a byte, the top bits
// copied down into the bits left empty.
class MaskedChannel {
public:
    explicit MaskedChannel(uint32_t mask) : mask_(mask & 0xFFFF) {
        if (mask_ == 0) return;
        low_ = std::countr_zero(mask_);
        bits_ = 32 - std::countl_zero(mask_) - low_;
    }

    uint8_t Expand(uint32_t pixel) const {
        if (bits_ == 0) return 0;
        const uint32_t value = (pixel & mask_) >> low_;
        if (bits_ >= 8) return static_cast<uint8_t>(value >> (bits_ - 8));
        uint32_t out = value << (8 - bits_);
        for (int filled = bits_; filled < 8; filled += bits_) out |= out >> bits_;
        return static_cast<uint8_t>(out);
    }

private:
    uint32_t mask_;
    int low_ = 0;
    int bits_ = 0;
};

// Walks the rows of a conversion: `width` pixels, then both pads.
template <typename ConvertPixel>
void WalkRows(size_t sourceLength, size_t sourcePixelBytes, size_t destinationLength, size_t width,
              size_t sourcePad, size_t destinationPad, ConvertPixel convert) {
    if (width == 0) return;
    size_t in = 0;
    size_t out = 0;
    for (;;) {
        for (size_t x = 0; x < width; ++x) {
            if (sourceLength - in < sourcePixelBytes || destinationLength - out < 3) return;
            convert(in, out);
            in += sourcePixelBytes;
            out += 3;
        }
        if (sourceLength - in <= sourcePad) return;
        in += sourcePad;
        if (destinationLength - out <= destinationPad) return;
        out += destinationPad;
    }
}

}  // namespace

void Convert32To24(std::span<uint8_t> pixels, size_t width, size_t sourcePad, size_t destinationPad) {
    if (width == 0) return;
    uint8_t* const bytes = pixels.data();
    const size_t length = pixels.size();
    size_t in = 0;
    size_t out = 0;  // out <= in throughout: each byte is read before a write reaches it
    for (;;) {
        const size_t whole = std::min(width, (length - in) / 4);
        if (whole == 0) return;
        // All but the row's last pixel store four bytes: the fourth lands where the
        // next pixel's first byte goes (3k + 3 <= 4k + 4, never on unread input).
        for (size_t x = 0; x + 1 < whole; ++x, in += 4, out += 3) {
            uint32_t pixel;
            std::memcpy(&pixel, bytes + in, 4);
            std::memcpy(bytes + out, &pixel, 4);
        }
        // The last one stores exactly three, so the pad after it stays unwritten.
        bytes[out] = bytes[in];
        bytes[out + 1] = bytes[in + 1];
        bytes[out + 2] = bytes[in + 2];
        in += 4;
        out += 3;
        if (whole < width || length - in <= sourcePad) return;
        in += sourcePad;
        out += destinationPad;
    }
}

void Convert16To24(std::span<const uint8_t> source, std::span<uint8_t> destination, size_t width, size_t sourcePad,
                   size_t destinationPad, const ColourMasks& masks) {
    const uint8_t* in = source.data();
    uint8_t* out = destination.data();
    for (const FixedLayout16& layout : kFixedLayouts) {
        if (masks.red != layout.redMask || masks.green != layout.greenMask) continue;
        const uint8_t blueMask = static_cast<uint8_t>(masks.blue);
        WalkRows(source.size(), 2, destination.size(), width, sourcePad, destinationPad,
                 [&](size_t at, size_t to) {
                     const uint32_t v = in[at] | (uint32_t{in[at + 1]} << 8);
                     const uint8_t b = static_cast<uint8_t>((in[at] & blueMask) << layout.blueLeft);
                     const uint8_t g = static_cast<uint8_t>((v & layout.greenMask) >> layout.greenRight);
                     const uint8_t r = static_cast<uint8_t>((v & layout.redMask) >> layout.redRight);
                     out[to] = Repeat(b, layout.blueRepeat);
                     out[to + 1] = Repeat(g, layout.greenRepeat);
                     out[to + 2] = Repeat(r, layout.redRepeat);
                 });
        return;
    }
    const MaskedChannel red(masks.red), green(masks.green), blue(masks.blue);
    WalkRows(source.size(), 2, destination.size(), width, sourcePad, destinationPad, [&](size_t at, size_t to) {
        const uint32_t v = in[at] | (uint32_t{in[at + 1]} << 8);
        out[to] = blue.Expand(v);
        out[to + 1] = green.Expand(v);
        out[to + 2] = red.Expand(v);
    });
}

}  // namespace zova
