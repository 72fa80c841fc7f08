/*
 * Blends one row of 32-bit pixels into another, and widens a row by writing each pixel twice.
 * BlendRow settles the cases that need no arithmetic, then calls one of three kernels through the
 * table from Kernels, which is built once and is the only state kept between calls. Each vector
 * stage returns how many pixels it finished, Advance moves both rows past them, and the one-pixel
 * loop takes what is left, so the stages must run from widest to narrowest.
 */
#include "raster/alpha_rows.h"

#include <bit>
#include <cstring>

#include "raster/alpha_pixels.h"
#include "zova_processor_features.h"

// On x86 the rows go several pixels at once (alpha_lanes.h): with SSE2
// (every x86-64 processor) four, with AVX2 where the build has its kernels
// (ZOVA_ALPHA_AVX2, alpha_rows_avx2.cpp) and the processor has it eight,
// chosen when the first row is blended. Elsewhere a pixel at a time. Every
// way gives the bytes of alpha_pixels.h's formulas.
#if defined(__SSE2__) && (defined(__GNUC__) || defined(__clang__))
#include <emmintrin.h>

#include "raster/alpha_lanes.h"
#define ZOVA_ALPHA_LANES 1
#else
#define ZOVA_ALPHA_LANES 0
#endif

namespace zova::raster {
namespace {

// With blue first in memory, the alpha byte lands in the top bits only on a little-endian machine:
// bytes 10 20 30 FF load as 0xFF302010, and s >> 24 gives 255.
static_assert(std::endian::native == std::endian::little, "pixel words are little-endian");

// Copying through memcpy keeps this valid at any address, since rows need not be aligned to four
// bytes.
uint32_t Load(const uint8_t* at) {
    uint32_t pixel;
    std::memcpy(&pixel, at, 4);
    return pixel;
}

void Store(uint8_t* at, uint32_t pixel) { std::memcpy(at, &pixel, 4); }

// ---- a pixel at a time: the formulas themselves ----

void OverPixels(const uint8_t* source, uint8_t* destination, int count) {
    for (int i = 0; i < count; ++i) {
        const size_t at = 4 * static_cast<size_t>(i);
        const uint32_t s = Load(source + at);
        // An opaque pixel replaces the destination without reading it. The skip tests the whole
        // word rather than the alpha, so a pixel with alpha 0 but some colour still goes through
        // the formula.
        if (s >> 24 == 255) Store(destination + at, s);
        else if (s != 0) Store(destination + at, OverPremultiplied(s, Load(destination + at)));
    }
}

// BlendRow sends only constants from 1 to 254 here, so there is no shortcut for either end. The
// source is scaled first, and the scaled pixel is then laid over the destination.
void ScaledOverPixels(const uint8_t* source, uint8_t* destination, int count, uint8_t constantAlpha) {
    for (int i = 0; i < count; ++i) {
        const size_t at = 4 * static_cast<size_t>(i);
        Store(destination + at,
              OverPremultiplied(ScaleByConstant(Load(source + at), constantAlpha), Load(destination + at)));
    }
}

void MixPixels(const uint8_t* source, uint8_t* destination, int count, uint8_t constantAlpha) {
    for (int i = 0; i < count; ++i) {
        const size_t at = 4 * static_cast<size_t>(i);
        Store(destination + at, MixByConstant(Load(source + at), Load(destination + at), constantAlpha));
    }
}

#if ZOVA_ALPHA_LANES
// The register operations that the kernel templates of alpha_lanes.h are instantiated over. Names
// and meanings must stay in step with Avx2Lanes, since the same templates take both.
struct Sse2Lanes {
    using V = __m128i;
    static constexpr int kPixels = 4;
    ZOVA_LANE_HELPER static V Load(const uint8_t* at) { return _mm_loadu_si128(reinterpret_cast<const V*>(at)); }
    ZOVA_LANE_HELPER static void Store(uint8_t* at, V v) { _mm_storeu_si128(reinterpret_cast<V*>(at), v); }
    ZOVA_LANE_HELPER static V Words(uint32_t value) { return _mm_set1_epi32(static_cast<int>(value)); }
    ZOVA_LANE_HELPER static V And(V a, V b) { return _mm_and_si128(a, b); }
    ZOVA_LANE_HELPER static V Or(V a, V b) { return _mm_or_si128(a, b); }
    ZOVA_LANE_HELPER static V Xor(V a, V b) { return _mm_xor_si128(a, b); }
    ZOVA_LANE_HELPER static V Add16(V a, V b) { return _mm_add_epi16(a, b); }
    ZOVA_LANE_HELPER static V MulLow16(V a, V b) { return _mm_mullo_epi16(a, b); }
    // Upper half of the unsigned 32-bit product: 0x8000 times 4 gives 2. The signed instruction
    // would read 0x8000 as negative.
    ZOVA_LANE_HELPER static V MulHigh16(V a, V b) { return _mm_mulhi_epu16(a, b); }
    template <int Bits>
    ZOVA_LANE_HELPER static V ShiftRight16(V a) {
        return _mm_srli_epi16(a, Bits);
    }
    template <int Bits>
    ZOVA_LANE_HELPER static V ShiftLeft32(V a) {
        return _mm_slli_epi32(a, Bits);
    }
    // Copies the upper 16 bits of each pixel over its lower 16, so 0x00FF0080 becomes 0x00FF00FF.
    // One shuffle handles the low four lanes and the other the high four.
    ZOVA_LANE_HELPER static V OddLanesToBoth(V a) {
        return _mm_shufflehi_epi16(_mm_shufflelo_epi16(a, _MM_SHUFFLE(3, 3, 1, 1)), _MM_SHUFFLE(3, 3, 1, 1));
    }
    // The mask has one bit for each of the 16 bytes; if only the first pixel differs, it is
    // 0xFFF0.
    ZOVA_LANE_HELPER static bool AllEqual(V a, V b) { return _mm_movemask_epi8(_mm_cmpeq_epi32(a, b)) == 0xFFFF; }
};

// Each way's entry: whole registers of the widest kernel the processor
// has, then four pixels at a time, then one (so that every kernel is run
// by rows of a few pixels, on every processor).
#if defined(ZOVA_ALPHA_AVX2)
bool HasAvx2() { return ProcessorHasAvx2(); }
#else
constexpr bool HasAvx2() { return false; }
#endif

// Moves both rows on by the pixels done.
void Advance(const uint8_t*& source, uint8_t*& destination, int& count, int done) {
    source += 4 * static_cast<size_t>(done);
    destination += 4 * static_cast<size_t>(done);
    count -= done;
}

// Of 15 pixels, AVX2 does 8, SSE2 4 and the loop 3. The kernel call is an argument of Advance, so
// it finishes with the old pointers and count before Advance changes them.
template <bool Avx2>
void OverRow(const uint8_t* source, uint8_t* destination, int count) {
#if defined(ZOVA_ALPHA_AVX2)
    if (Avx2) Advance(source, destination, count, OverRowAvx2(source, destination, count));
#endif
    Advance(source, destination, count, lanes::OverLanes<Sse2Lanes>(source, destination, count));
    OverPixels(source, destination, count);
}

template <bool Avx2>
void ScaledOverRow(const uint8_t* source, uint8_t* destination, int count, uint8_t constantAlpha) {
#if defined(ZOVA_ALPHA_AVX2)
    if (Avx2) Advance(source, destination, count, ScaledOverRowAvx2(source, destination, count, constantAlpha));
#endif
    Advance(source, destination, count, lanes::ScaledOverLanes<Sse2Lanes>(source, destination, count, constantAlpha));
    ScaledOverPixels(source, destination, count, constantAlpha);
}

template <bool Avx2>
void MixRow(const uint8_t* source, uint8_t* destination, int count, uint8_t constantAlpha) {
#if defined(ZOVA_ALPHA_AVX2)
    if (Avx2) Advance(source, destination, count, MixRowAvx2(source, destination, count, constantAlpha));
#endif
    Advance(source, destination, count, lanes::MixLanes<Sse2Lanes>(source, destination, count, constantAlpha));
    MixPixels(source, destination, count, constantAlpha);
}
#else
// The parameter is ignored; it lets Kernels name the same instantiations in either build.
template <bool>
void OverRow(const uint8_t* source, uint8_t* destination, int count) {
    OverPixels(source, destination, count);
}
template <bool>
void ScaledOverRow(const uint8_t* source, uint8_t* destination, int count, uint8_t constantAlpha) {
    ScaledOverPixels(source, destination, count, constantAlpha);
}
template <bool>
void MixRow(const uint8_t* source, uint8_t* destination, int count, uint8_t constantAlpha) {
    MixPixels(source, destination, count, constantAlpha);
}
constexpr bool HasAvx2() { return false; }
#endif

struct RowKernels {
    void (*over)(const uint8_t*, uint8_t*, int);
    void (*scaledOver)(const uint8_t*, uint8_t*, int, uint8_t);
    void (*mix)(const uint8_t*, uint8_t*, int, uint8_t);
};

// A local static is initialised once even when several threads arrive together, so the processor
// is asked only on the first call.
const RowKernels& Kernels() {
    static const RowKernels kernels = HasAvx2() ? RowKernels{&OverRow<true>, &ScaledOverRow<true>, &MixRow<true>}
                                                : RowKernels{&OverRow<false>, &ScaledOverRow<false>, &MixRow<false>};
    return kernels;
}

}  // namespace

void BlendRow(const uint8_t* source, uint8_t* destination, int count, const BlendRule& rule) {
    // Must come before the casts to size_t below, where a negative count would turn into a huge
    // length.
    if (count <= 0 || rule.LeavesDestination()) return;
    const RowKernels& kernels = Kernels();
    if (rule.sourceAlpha) {
        if (rule.constantAlpha == 255) kernels.over(source, destination, count);
        else kernels.scaledOver(source, destination, count, rule.constantAlpha);
        return;
    }
    // A constant alpha of 255 gives the source itself, alpha byte and all.
    if (rule.constantAlpha == 255) std::memcpy(destination, source, 4 * static_cast<size_t>(count));
    else kernels.mix(source, destination, count, rule.constantAlpha);
}

void DoublePixels(const uint8_t* in, uint8_t* out, int count) {
    int i = 0;
#if ZOVA_ALPHA_LANES
    // Eight pixels out use four in, so the input offset is 2 * i bytes: at i = 8, reading starts
    // at byte 16 and writing at byte 32.
    for (; i + 8 <= count; i += 8) {
        const __m128i pixels = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + 2 * static_cast<size_t>(i)));
        // Input pixels a b c d become a a b b here and c c d d in the second store.
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 4 * static_cast<size_t>(i)), _mm_unpacklo_epi32(pixels, pixels));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 4 * static_cast<size_t>(i) + 16),
                         _mm_unpackhi_epi32(pixels, pixels));
    }
#endif
    // The vector loop stops at a multiple of 8, so pairs stay whole. An odd count writes the last
    // input pixel once: with 11, outputs 8 and 9 take input 4, and output 10 takes input 5.
    for (; i < count; ++i) std::memcpy(out + 4 * static_cast<size_t>(i), in + 4 * static_cast<size_t>(i / 2), 4);
}

}  // namespace zova::raster
