// The working memory the codec may take for one read.
#pragma once

#include "limits/work_caps.h"

namespace zova::ijl {

// Named limit, WorkingMemory: the codec's memory for one read.
// Progressive and multi-scan files are decoded through a buffer of every
// coefficient of the image: 2 bytes a pixel for each channel at full
// resolution (6 for YCbCr without subsampling, 3 with chroma halved both
// ways). This cap holds it for pictures of up to 178 and 357 megapixels; a
// file that needs more (a header of a few bytes can ask for gigabytes) fails
// with an error when decoding starts, before any row is written. The codec
// has no backing store to spill into, so the cap is a hard limit. A long, as
// libjpeg keeps it; 2^30 fits the 32-bit long of Windows.
constexpr long kMaxCodecWorkingBytes = limits::kJpegCodecWorkingBytes;

}  // namespace zova::ijl
