// AlphaBlend's row kernels for several pixels at once, written once over the
// operations of a register width. Each file that instantiates them defines
// its width's operations (a struct L, below) in an unnamed namespace, so
// that every instantiation stays inside the file that compiled it for its
// processor target (alpha_rows.cpp: SSE2; alpha_rows_avx2.cpp: AVX2).
//
// A register of pixels (blue, green, red, alpha, from the low byte) is
// split into two of 16-bit lanes: blue and red (the words masked with
// 0x00FF00FF), green and alpha (shifted down 8 bits within each 16-bit
// lane). Products of two bytes fit a lane, and so does a sum of two bytes
// with its ninth bit, which then lands where alpha_pixels.h's formula wants
// it: blue's and red's ninth bits sit on green's and alpha's lowest bit when
// the halves are joined again, green's on red's, alpha's falls off the pixel.
//
// L provides: V (the register type), kPixels, Load, Store, Words (a 32-bit
// value in every word), And, Or, Xor, Add16, MulLow16, MulHigh16 (unsigned),
// ShiftRight16<n>, ShiftLeft32<n>, OddLanesToBoth (the odd 16-bit lane of
// each pair copied over the even one) and AllEqual (as 32-bit words).
#pragma once

#include <cstddef>
#include <cstdint>

#define ZOVA_LANE_HELPER [[gnu::always_inline]] inline

namespace zova::raster::lanes {

template <typename L>
struct Split {
    typename L::V blueRed, greenAlpha;
};

template <typename L>
ZOVA_LANE_HELPER Split<L> SplitPixels(typename L::V pixels) {
    return Split<L>{L::And(pixels, L::Words(0x00FF00FF)), L::template ShiftRight16<8>(pixels)};
}

// round(x / 255) in every lane, for x up to 65025: (x + 127) / 255 as a
// multiplication by 0x8081 / 2^23, exact over that range.
template <typename L>
ZOVA_LANE_HELPER typename L::V DivideBy255(typename L::V x) {
    return L::template ShiftRight16<7>(L::MulHigh16(L::Add16(x, L::Words(0x007F007F)), L::Words(0x80818081)));
}

// Sums of up to 510 a lane joined into pixels, each ninth bit ORed into the
// lowest bit of the channel above.
template <typename L>
ZOVA_LANE_HELPER typename L::V JoinSums(const Split<L>& sums) {
    return L::Or(L::And(sums.blueRed, L::Words(0x01FF01FF)), L::template ShiftLeft32<8>(sums.greenAlpha));
}

// Premultiplied pixels, split, over the destination's.
template <typename L>
ZOVA_LANE_HELPER typename L::V Over(const Split<L>& s, typename L::V destination) {
    const Split<L> d = SplitPixels<L>(destination);
    const typename L::V inverse = L::Xor(L::OddLanesToBoth(s.greenAlpha), L::Words(0x00FF00FF));  // 255 - alpha
    const Split<L> sums{L::Add16(s.blueRed, DivideBy255<L>(L::MulLow16(d.blueRed, inverse))),
                        L::Add16(s.greenAlpha, DivideBy255<L>(L::MulLow16(d.greenAlpha, inverse)))};
    return JoinSums<L>(sums);
}

// Each kernel blends whole registers from pixel 0 on and returns how many
// pixels it did; the caller finishes the rest.

// Opaque sources replace the destination and empty ones (every byte 0)
// leave it, which pictures with alpha are mostly made of: a register of such
// pixels skips the arithmetic.
template <typename L>
ZOVA_LANE_HELPER int OverLanes(const uint8_t* source, uint8_t* destination, int count) {
    int i = 0;
    const typename L::V alphaBytes = L::Words(0xFF000000u), zero = L::Words(0);
    for (; i + L::kPixels <= count; i += L::kPixels) {
        const size_t at = 4 * static_cast<size_t>(i);
        const typename L::V s = L::Load(source + at);
        if (L::AllEqual(L::And(s, alphaBytes), alphaBytes))
            L::Store(destination + at, s);
        else if (!L::AllEqual(s, zero))
            L::Store(destination + at, Over<L>(SplitPixels<L>(s), L::Load(destination + at)));
    }
    return i;
}

template <typename L>
ZOVA_LANE_HELPER int ScaledOverLanes(const uint8_t* source, uint8_t* destination, int count, uint8_t constantAlpha) {
    int i = 0;
    const typename L::V alpha = L::Words(0x00010001u * constantAlpha);
    for (; i + L::kPixels <= count; i += L::kPixels) {
        const size_t at = 4 * static_cast<size_t>(i);
        const Split<L> s = SplitPixels<L>(L::Load(source + at));
        const Split<L> scaled{DivideBy255<L>(L::MulLow16(s.blueRed, alpha)),
                              DivideBy255<L>(L::MulLow16(s.greenAlpha, alpha))};
        L::Store(destination + at, Over<L>(scaled, L::Load(destination + at)));
    }
    return i;
}

template <typename L>
ZOVA_LANE_HELPER int MixLanes(const uint8_t* source, uint8_t* destination, int count, uint8_t constantAlpha) {
    int i = 0;
    const typename L::V alpha = L::Words(0x00010001u * constantAlpha);
    const typename L::V inverse = L::Words(0x00010001u * (255u - constantAlpha));
    for (; i + L::kPixels <= count; i += L::kPixels) {
        const size_t at = 4 * static_cast<size_t>(i);
        const Split<L> s = SplitPixels<L>(L::Load(source + at));
        const Split<L> d = SplitPixels<L>(L::Load(destination + at));
        // Each mix is at most 255: the halves join without carries.
        const Split<L> mixed{
            DivideBy255<L>(L::Add16(L::MulLow16(s.blueRed, alpha), L::MulLow16(d.blueRed, inverse))),
            DivideBy255<L>(L::Add16(L::MulLow16(s.greenAlpha, alpha), L::MulLow16(d.greenAlpha, inverse)))};
        L::Store(destination + at, JoinSums<L>(mixed));
    }
    return i;
}

}  // namespace zova::raster::lanes

namespace zova::raster {

// The AVX2 kernels (alpha_rows_avx2.cpp), for processors that have it: each
// does whole registers of eight pixels and returns how many it did.
int OverRowAvx2(const uint8_t* source, uint8_t* destination, int count);
int ScaledOverRowAvx2(const uint8_t* source, uint8_t* destination, int count, uint8_t constantAlpha);
int MixRowAvx2(const uint8_t* source, uint8_t* destination, int count, uint8_t constantAlpha);

}  // namespace zova::raster
