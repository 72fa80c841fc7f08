#include "spare_byte_copy.h"

#include "zova_processor_features.h"

#include <bit>
#include <cstdint>
#include <cstring>

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define ZOVA_SPARE_COPY_AVX2 1
#endif

namespace zova::ijl {
namespace {

static_assert(std::endian::native == std::endian::little);

// The spare byte is the top byte of each pixel's little-endian word.
constexpr uint32_t kPixelColours = 0x00FFFFFFu;
constexpr uint64_t kPairColours = 0x00FFFFFF00FFFFFFu;

// Eight pixels a step in 64-bit words, which the compiler keeps in vector
// registers where it can; the pixels left over one at a time.
void CopyPortable(const BYTE* from, BYTE* to, size_t width) {
    constexpr size_t kStep = 8;
    size_t x = 0;
    for (; x + kStep <= width; x += kStep, from += 4 * kStep, to += 4 * kStep) {
        uint64_t words[4];
        std::memcpy(words, from, sizeof(words));
        for (uint64_t& word : words) word &= kPairColours;
        std::memcpy(to, words, sizeof(words));
    }
    for (; x < width; ++x, from += 4, to += 4) {
        uint32_t pixel;
        std::memcpy(&pixel, from, sizeof(pixel));
        pixel &= kPixelColours;
        std::memcpy(to, &pixel, sizeof(pixel));
    }
}

#if defined(ZOVA_SPARE_COPY_AVX2)
// Sixteen pixels a step in two 32-byte registers: the band's rows are in the
// cache, so the copy is bound by the instructions, half as many as the
// portable loop's. Returns the pixels it copied; the caller does the rest.
__attribute__((target("avx2"))) size_t CopyAvx2(const BYTE* from, BYTE* to, size_t width) {
    constexpr size_t kStep = 16;
    const __m256i colours = _mm256_set1_epi32(static_cast<int>(kPixelColours));
    size_t x = 0;
    for (; x + kStep <= width; x += kStep, from += 4 * kStep, to += 4 * kStep) {
        const __m256i low = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from));
        const __m256i high = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from + 32));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(to), _mm256_and_si256(low, colours));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(to + 32), _mm256_and_si256(high, colours));
    }
    return x;
}
#endif

}  // namespace

void CopyColoursClearingSpare(const BYTE* from, BYTE* to, size_t width) {
#if defined(ZOVA_SPARE_COPY_AVX2)
    if (ProcessorHasAvx2()) {
        const size_t done = CopyAvx2(from, to, width);
        from += 4 * done;
        to += 4 * done;
        width -= done;
    }
#endif
    CopyPortable(from, to, width);
}

}  // namespace zova::ijl
