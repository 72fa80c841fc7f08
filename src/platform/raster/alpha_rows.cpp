#include "raster/alpha_rows.h"

#include <bit>
#include <cstring>

#include "raster/alpha_pixels.h"

// With SSE2 (every x86-64 processor) four pixels are blended at once, their
// channels widened to 16-bit lanes; elsewhere a pixel at a time.
#if defined(__SSE2__)
#include <emmintrin.h>
#define ZOVA_ALPHA_LANES 1
#else
#define ZOVA_ALPHA_LANES 0
#endif

namespace zova::raster {
namespace {

static_assert(std::endian::native == std::endian::little, "pixel words are little-endian");

uint32_t Load(const uint8_t* at) {
    uint32_t pixel;
    std::memcpy(&pixel, at, 4);
    return pixel;
}

void Store(uint8_t* at, uint32_t pixel) { std::memcpy(at, &pixel, 4); }

#if ZOVA_ALPHA_LANES
// Two pixels in eight 16-bit lanes (blue, green, red, alpha, then the next).
struct Lanes {
    __m128i low, high;  // pixels 0 and 1, pixels 2 and 3
};

Lanes Widen(__m128i pixels) {
    const __m128i zero = _mm_setzero_si128();
    return Lanes{_mm_unpacklo_epi8(pixels, zero), _mm_unpackhi_epi8(pixels, zero)};
}

// Lanes holding at most 255 each, back into four pixels.
__m128i Narrow(const Lanes& lanes) { return _mm_packus_epi16(lanes.low, lanes.high); }

// round(x / 255) in every lane, for x up to 65025: (x + 127) / 255 as a
// multiplication by 0x8081 / 2^23, exact over that range.
__m128i DivideLanesBy255(__m128i x) {
    const __m128i rounded = _mm_add_epi16(x, _mm_set1_epi16(127));
    return _mm_srli_epi16(_mm_mulhi_epu16(rounded, _mm_set1_epi16(static_cast<short>(0x8081))), 7);
}

// Each pixel's alpha lane copied into its four lanes.
__m128i AlphaOfEach(__m128i lanes) {
    return _mm_shufflehi_epi16(_mm_shufflelo_epi16(lanes, _MM_SHUFFLE(3, 3, 3, 3)), _MM_SHUFFLE(3, 3, 3, 3));
}

// Sums of up to 510 into bytes: each lane's low 8 bits, with the ninth bit of
// the lane below ORed in (within a pixel: alpha's ninth bit is dropped).
__m128i CarryIntoNext(__m128i sums) {
    const __m128i low = _mm_and_si128(sums, _mm_set1_epi16(0xFF));
    return _mm_or_si128(low, _mm_slli_epi64(_mm_srli_epi16(sums, 8), 16));
}

__m128i OverLanes(__m128i source, __m128i destination) {
    const __m128i full = _mm_set1_epi16(255);
    Lanes s = Widen(source), d = Widen(destination);
    const __m128i inverseLow = _mm_sub_epi16(full, AlphaOfEach(s.low));
    const __m128i inverseHigh = _mm_sub_epi16(full, AlphaOfEach(s.high));
    d.low = CarryIntoNext(_mm_add_epi16(s.low, DivideLanesBy255(_mm_mullo_epi16(d.low, inverseLow))));
    d.high = CarryIntoNext(_mm_add_epi16(s.high, DivideLanesBy255(_mm_mullo_epi16(d.high, inverseHigh))));
    return Narrow(d);
}

__m128i ScaleLanes(__m128i source, __m128i alpha) {
    Lanes s = Widen(source);
    s.low = DivideLanesBy255(_mm_mullo_epi16(s.low, alpha));
    s.high = DivideLanesBy255(_mm_mullo_epi16(s.high, alpha));
    return Narrow(s);
}

__m128i MixLanes(__m128i source, __m128i destination, __m128i alpha, __m128i inverse) {
    Lanes s = Widen(source);
    const Lanes d = Widen(destination);
    s.low = DivideLanesBy255(_mm_add_epi16(_mm_mullo_epi16(s.low, alpha), _mm_mullo_epi16(d.low, inverse)));
    s.high = DivideLanesBy255(_mm_add_epi16(_mm_mullo_epi16(s.high, alpha), _mm_mullo_epi16(d.high, inverse)));
    return Narrow(s);
}

__m128i LoadLanes(const uint8_t* at) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at)); }
void StoreLanes(uint8_t* at, __m128i pixels) { _mm_storeu_si128(reinterpret_cast<__m128i*>(at), pixels); }

bool AllLanes(__m128i comparison) { return _mm_movemask_epi8(comparison) == 0xFFFF; }
#endif

// Premultiplied pixels over the destination. Opaque sources replace it and
// empty ones (every byte 0) leave it, which pictures with alpha are mostly
// made of: four such pixels at once skip the arithmetic.
void OverRow(const uint8_t* source, uint8_t* destination, int count) {
    int i = 0;
#if ZOVA_ALPHA_LANES
    const __m128i alphaBytes = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    const __m128i zero = _mm_setzero_si128();
    for (; i + 4 <= count; i += 4) {
        const __m128i s = LoadLanes(source + 4 * static_cast<size_t>(i));
        uint8_t* out = destination + 4 * static_cast<size_t>(i);
        if (AllLanes(_mm_cmpeq_epi32(_mm_and_si128(s, alphaBytes), alphaBytes))) {
            StoreLanes(out, s);
        } else if (!AllLanes(_mm_cmpeq_epi32(s, zero))) {
            StoreLanes(out, OverLanes(s, LoadLanes(out)));
        }
    }
#endif
    for (; i < count; ++i) {
        const size_t at = 4 * static_cast<size_t>(i);
        const uint32_t s = Load(source + at);
        if (s >> 24 == 255) Store(destination + at, s);
        else if (s != 0) Store(destination + at, OverPremultiplied(s, Load(destination + at)));
    }
}

// Premultiplied pixels scaled by a constant alpha, then over the destination.
void ScaledOverRow(const uint8_t* source, uint8_t* destination, int count, uint8_t constantAlpha) {
    int i = 0;
#if ZOVA_ALPHA_LANES
    const __m128i alpha = _mm_set1_epi16(constantAlpha);
    for (; i + 4 <= count; i += 4) {
        uint8_t* out = destination + 4 * static_cast<size_t>(i);
        StoreLanes(out, OverLanes(ScaleLanes(LoadLanes(source + 4 * static_cast<size_t>(i)), alpha), LoadLanes(out)));
    }
#endif
    for (; i < count; ++i) {
        const size_t at = 4 * static_cast<size_t>(i);
        Store(destination + at, OverPremultiplied(ScaleByConstant(Load(source + at), constantAlpha),
                                                  Load(destination + at)));
    }
}

void MixRow(const uint8_t* source, uint8_t* destination, int count, uint8_t constantAlpha) {
    int i = 0;
#if ZOVA_ALPHA_LANES
    const __m128i alpha = _mm_set1_epi16(constantAlpha);
    const __m128i inverse = _mm_set1_epi16(static_cast<short>(255 - constantAlpha));
    for (; i + 4 <= count; i += 4) {
        uint8_t* out = destination + 4 * static_cast<size_t>(i);
        StoreLanes(out, MixLanes(LoadLanes(source + 4 * static_cast<size_t>(i)), LoadLanes(out), alpha, inverse));
    }
#endif
    for (; i < count; ++i) {
        const size_t at = 4 * static_cast<size_t>(i);
        Store(destination + at, MixByConstant(Load(source + at), Load(destination + at), constantAlpha));
    }
}

}  // namespace

void BlendRow(const uint8_t* source, uint8_t* destination, int count, const BlendRule& rule) {
    if (count <= 0 || rule.LeavesDestination()) return;
    if (rule.sourceAlpha) {
        if (rule.constantAlpha == 255) OverRow(source, destination, count);
        else ScaledOverRow(source, destination, count, rule.constantAlpha);
        return;
    }
    // A constant alpha of 255 gives the source itself, alpha byte and all.
    if (rule.constantAlpha == 255) std::memcpy(destination, source, 4 * static_cast<size_t>(count));
    else MixRow(source, destination, count, rule.constantAlpha);
}

}  // namespace zova::raster
