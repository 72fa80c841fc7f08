// What a JPEG input's header declares, read by the codec library itself, so
// that the targets see the size exactly as the load will.
#pragma once

#include <cstddef>
#include <cstdint>

#include "limits/work_caps.h"

namespace zova::fuzz {

// The largest JPEG picture the targets hand to the load: 4096 x 4096, and
// 512 x 512 in builds with the fuzz work caps. A JPEG may declare up to what
// a bitmap can hold (about 2^28 pixels here) and the load rightly decodes all
// of it, filling what the data lacks; under the sanitizers a four-channel
// picture of 2^26 pixels already takes 4 s and one of 2^28 over 15 s, and even
// 4096 x 4096 takes most of a second, so such inputs would only eat the
// fuzzer's time, whatever file they come from. The load's handling of those
// sizes is covered by the regression files and the bad-input table of the tests.
constexpr uint64_t kMaxFuzzedJpegPixels = limits::WorkCap(uint64_t{1} << 24, uint64_t{1} << 18);

// Width x height from the frame header, or 0 when the header cannot be read
// (the load then refuses the file, which the targets still try).
uint64_t DeclaredJpegPixels(const uint8_t* data, size_t size);

// True when the input is a JPEG whose declared picture exceeds kMaxFuzzedJpegPixels.
inline bool DeclaresOverlargeJpeg(const uint8_t* data, size_t size) {
    return DeclaredJpegPixels(data, size) > kMaxFuzzedJpegPixels;
}

}  // namespace zova::fuzz
