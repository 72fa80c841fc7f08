// Between a clear code and the next widening of the codes every code lies at
// a place known in advance: the width is fixed and the next free code grows
// by one a code. The codes-only walk (lzw_code_walk.h) reads such a run as a
// whole, looking for the first code that breaks it: a clear or end code, or
// one past the next free code. Most runs hold no such code.
#pragma once

#include <cstddef>
#include <cstdint>

namespace zova::gif {

// A run of `count` codes of `codeSize` bits (1 to 12) from bit `position` of
// `bytes`; code i of the run breaks it when it is `clearCode` or
// `clearCode` + 1, or above `nextCode` + i. The bytes are readable up to
// `readableEnd`, which lies at least 8 bytes past the run's last bit.
struct LzwRun {
    const uint8_t* bytes;
    const uint8_t* readableEnd;
    uint64_t position;
    uint64_t count;
    unsigned codeSize;
    unsigned clearCode;
    unsigned nextCode;
};

// The index of the first code that breaks the run, or its count when none does.
uint64_t ScanLzwRun(const LzwRun& run) noexcept;

// The same one code at a time, on any processor; and with eight codes at a
// time where the processor has AVX2 (else one at a time too). Tests hold the
// second to the first.
uint64_t ScanLzwRunByCode(const LzwRun& run) noexcept;
uint64_t ScanLzwRunByEights(const LzwRun& run) noexcept;
// Whether ScanLzwRunByEights has eight codes at a time on this processor.
bool LzwRunScanHasEights() noexcept;

}  // namespace zova::gif
