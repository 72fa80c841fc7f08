// AlphaBlend's kernels eight pixels at a time, for x86 processors with AVX2.
// This file alone is compiled for AVX2 (src/platform/CMakeLists.txt), and
// alpha_rows.cpp calls into it only where the processor has it, so nothing
// here may be shared with other files: the register operations live in an
// unnamed namespace, and the kernels instantiated over them with it.
#if defined(__AVX2__)
#include <immintrin.h>

#include "raster/alpha_lanes.h"

namespace zova::raster {
namespace {

struct Avx2Lanes {
    using V = __m256i;
    static constexpr int kPixels = 8;
    ZOVA_LANE_HELPER static V Load(const uint8_t* at) { return _mm256_loadu_si256(reinterpret_cast<const V*>(at)); }
    ZOVA_LANE_HELPER static void Store(uint8_t* at, V v) { _mm256_storeu_si256(reinterpret_cast<V*>(at), v); }
    ZOVA_LANE_HELPER static V Words(uint32_t value) { return _mm256_set1_epi32(static_cast<int>(value)); }
    ZOVA_LANE_HELPER static V And(V a, V b) { return _mm256_and_si256(a, b); }
    ZOVA_LANE_HELPER static V Or(V a, V b) { return _mm256_or_si256(a, b); }
    ZOVA_LANE_HELPER static V Xor(V a, V b) { return _mm256_xor_si256(a, b); }
    ZOVA_LANE_HELPER static V Add16(V a, V b) { return _mm256_add_epi16(a, b); }
    ZOVA_LANE_HELPER static V MulLow16(V a, V b) { return _mm256_mullo_epi16(a, b); }
    ZOVA_LANE_HELPER static V MulHigh16(V a, V b) { return _mm256_mulhi_epu16(a, b); }
    template <int Bits>
    ZOVA_LANE_HELPER static V ShiftRight16(V a) {
        return _mm256_srli_epi16(a, Bits);
    }
    template <int Bits>
    ZOVA_LANE_HELPER static V ShiftLeft32(V a) {
        return _mm256_slli_epi32(a, Bits);
    }
    ZOVA_LANE_HELPER static V OddLanesToBoth(V a) {
        return _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(a, _MM_SHUFFLE(3, 3, 1, 1)), _MM_SHUFFLE(3, 3, 1, 1));
    }
    ZOVA_LANE_HELPER static bool AllEqual(V a, V b) { return _mm256_movemask_epi8(_mm256_cmpeq_epi32(a, b)) == -1; }
};

}  // namespace

int OverRowAvx2(const uint8_t* source, uint8_t* destination, int count) {
    return lanes::OverLanes<Avx2Lanes>(source, destination, count);
}

int ScaledOverRowAvx2(const uint8_t* source, uint8_t* destination, int count, uint8_t constantAlpha) {
    return lanes::ScaledOverLanes<Avx2Lanes>(source, destination, count, constantAlpha);
}

int MixRowAvx2(const uint8_t* source, uint8_t* destination, int count, uint8_t constantAlpha) {
    return lanes::MixLanes<Avx2Lanes>(source, destination, count, constantAlpha);
}

}  // namespace zova::raster
#endif
