// How long a frame of an animated PNG file is shown.
#pragma once

#include <cstdint>

#include "png/apng_animation.h"

namespace zova::png {

// A delay_den of 0 stands for 100: the numerator is then in hundredths.
inline constexpr uint32_t kDelayDenominatorForZero = 100;

// The frame's delay as the file gives it, delay_num / delay_den seconds, in
// whole milliseconds (rounded down, as browsers take it): 0 to 65,535,000.
inline uint32_t FrameDelayMilliseconds(const ApngFrameControl& control) {
    const uint32_t denominator = control.delayDenominator == 0 ? kDelayDenominatorForZero : control.delayDenominator;
    return static_cast<uint32_t>(uint64_t{control.delayNumerator} * 1000 / denominator);
}

// Named decision, BrowserFrameDelay: a frame of 10 ms or less (0 among them) is
// shown for 100 ms, as Firefox and Chrome show every animated picture
// (files made for browsers rely on it: their 0 means "as fast as is
// reasonable"), and as the library's standard GIF composition does.
inline constexpr uint32_t kBrowserShortestDelay = 10;
inline constexpr uint32_t kBrowserDefaultDelay = 100;
inline uint32_t ShownFrameDelayMilliseconds(const ApngFrameControl& control) {
    const uint32_t delay = FrameDelayMilliseconds(control);
    return delay <= kBrowserShortestDelay ? kBrowserDefaultDelay : delay;
}

}  // namespace zova::png
