#include "gif/lzw/lzw_run_scan.h"

#include <cstring>

#include "gif/lzw/lzw_code_reader.h"
#include "zova_processor_features.h"

// Eight codes at a time with AVX2 on x86-64, chosen when the program runs:
// the functions that use it are compiled for it alone, and called only where
// the processor has it.
#if (defined(__x86_64__) || defined(_M_X64)) && (defined(__GNUC__) || defined(__clang__))
#define ZOVA_LZW_RUN_AVX2 1
#include <immintrin.h>
#endif

namespace zova::gif {
namespace {

#if defined(ZOVA_LZW_RUN_AVX2)
// Eight codes of a run take exactly `codeSize` bytes, so every group of
// eight starts at the same bit of its first byte: one shuffle and one set of
// shifts take the eight codes out of 16 bytes each time. (The eighth code of
// 12 bits from bit 7 ends in byte 14 of the 16.) They depend on the width
// and that first bit alone, so they are made once, for every pair.
struct GroupLayout {
    alignas(32) uint8_t shuffle[32];
    alignas(32) uint32_t shifts[8];
};
struct GroupLayouts {
    GroupLayout layout[kMaxLzwCodeSize + 1][8];
};

constexpr GroupLayouts MakeGroupLayouts() {
    GroupLayouts layouts{};
    for (unsigned codeSize = 1; codeSize <= kMaxLzwCodeSize; ++codeSize) {
        for (unsigned firstBit = 0; firstBit < 8; ++firstBit) {
            GroupLayout& layout = layouts.layout[codeSize][firstBit];
            for (unsigned lane = 0; lane < 8; ++lane) {
                const unsigned bit = firstBit + lane * codeSize;
                for (unsigned byte = 0; byte < 4; ++byte)
                    layout.shuffle[4 * lane + byte] = static_cast<uint8_t>((bit >> 3) + byte);
                layout.shifts[lane] = bit & 7;
            }
        }
    }
    return layouts;
}

constexpr GroupLayouts kGroupLayouts = MakeGroupLayouts();

__attribute__((target("avx2"))) uint64_t ScanGroupsOfEight(const LzwRun& run) {
    const unsigned codeSize = run.codeSize;
    const GroupLayout& layout = kGroupLayouts.layout[codeSize][run.position & 7];
    const __m256i shuffleControl = _mm256_load_si256(reinterpret_cast<const __m256i*>(layout.shuffle));
    const __m256i shiftCounts = _mm256_load_si256(reinterpret_cast<const __m256i*>(layout.shifts));
    const __m256i codeMask = _mm256_set1_epi32(static_cast<int>((1u << codeSize) - 1));
    const __m256i clearCode = _mm256_set1_epi32(static_cast<int>(run.clearCode));
    const __m256i endCode = _mm256_set1_epi32(static_cast<int>(run.clearCode + 1));
    const __m256i eight = _mm256_set1_epi32(8);
    // Lane i's limit: the next free code as that lane's code is read.
    __m256i limits = _mm256_add_epi32(_mm256_set1_epi32(static_cast<int>(run.nextCode)),
                                      _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
    const uint8_t* at = run.bytes + (run.position >> 3);
    uint64_t taken = 0;
    while (run.count - taken >= 8 && run.readableEnd - at >= 16) {
        const __m256i window = _mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(at)));
        const __m256i codes =
            _mm256_and_si256(_mm256_srlv_epi32(_mm256_shuffle_epi8(window, shuffleControl), shiftCounts), codeMask);
        const __m256i breaks = _mm256_or_si256(
            _mm256_or_si256(_mm256_cmpeq_epi32(codes, clearCode), _mm256_cmpeq_epi32(codes, endCode)),
            _mm256_cmpgt_epi32(codes, limits));
        if (!_mm256_testz_si256(breaks, breaks)) break;
        taken += 8;
        at += codeSize;
        limits = _mm256_add_epi32(limits, eight);
    }
    return taken;
}
#endif

}  // namespace

uint64_t ScanLzwRunByCode(const LzwRun& run) noexcept {
    const unsigned codeMask = (1u << run.codeSize) - 1;
    uint64_t taken = 0;
    for (; taken < run.count; ++taken) {
        const uint64_t at = run.position + taken * run.codeSize;
        uint64_t window;
        std::memcpy(&window, run.bytes + (at >> 3), sizeof(window));
        const unsigned code = static_cast<unsigned>(window >> (at & 7)) & codeMask;
        if (code - run.clearCode <= 1u || code > run.nextCode + taken) break;
    }
    return taken;
}

bool LzwRunScanHasEights() noexcept {
#if defined(ZOVA_LZW_RUN_AVX2)
    return ProcessorHasAvx2();
#else
    return false;
#endif
}

uint64_t ScanLzwRunByEights(const LzwRun& run) noexcept {
    uint64_t taken = 0;
#if defined(ZOVA_LZW_RUN_AVX2)
    if (LzwRunScanHasEights()) taken = ScanGroupsOfEight(run);
#endif
    // What is left after the groups, or the group that breaks the run.
    LzwRun rest = run;
    rest.position += taken * run.codeSize;
    rest.count -= taken;
    rest.nextCode += static_cast<unsigned>(taken);
    return taken + ScanLzwRunByCode(rest);
}

uint64_t ScanLzwRun(const LzwRun& run) noexcept {
    // A group of eight costs its set-up: short runs go a code at a time.
    if (run.count < 16) return ScanLzwRunByCode(run);
    return ScanLzwRunByEights(run);
}

}  // namespace zova::gif
