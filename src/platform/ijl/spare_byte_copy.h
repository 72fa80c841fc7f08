// Four-byte pixels copied from the codec's band into the caller's rows with
// the spare byte, which the codec fills with 255, made 0.
#pragma once

#include <cstddef>

#include "zova_platform.h"

namespace zova::ijl {

// The colours of `width` four-byte pixels from `from` into `to`, each
// pixel's fourth byte 0. The two ranges do not overlap.
void CopyColoursClearingSpare(const BYTE* from, BYTE* to, size_t width);

}  // namespace zova::ijl
