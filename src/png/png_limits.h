// The bounds on what one PNG file may cost the decoding layer: its pixels,
// the PNG library's own working memory, its ancillary chunks and the frames
// of an animation. A few bytes of header may declare 2^31 x 2^31 pixels, and
// everything after it (the pixel block, the library's row buffers) is as
// large as the declared picture, not as the data behind it; every bound is
// checked before the memory it guards is taken.
#pragma once

#include <cstddef>
#include <cstdint>

#include "limits/work_caps.h"

namespace zova::png {

// Named limit, PngPicturePixels: the largest picture the layer decodes, still
// or frame: 2^26 pixels (8192 x 8192, or any other shape of as many pixels),
// the bound of the library's other single-picture readers; the fuzz builds'
// 512 x 512. At 4 bytes a pixel that is 256 MiB of pixels. A larger picture
// is refused with ERROR_NOT_ENOUGH_MEMORY before anything is decoded.
inline constexpr uint64_t kMaxPngPixels = limits::WorkCap(uint64_t{1} << 26, uint64_t{1} << 18);

// Named limit, PngCodecBytes: the PNG library's own working memory for one
// decode (its row buffers, the inflater's window, the chunks it keeps): 1 GiB,
// the JPEG codec's bound; 64 MiB in the fuzz builds. A 16-bit RGBA row of a
// picture of kMaxPngPixels pixels in one row takes 512 MiB twice, which this
// refuses.
inline constexpr size_t kMaxPngCodecBytes = limits::WorkCap(size_t{1} << 30, size_t{1} << 26);

// Named limit, AncillaryChunkBytes: the largest ancillary chunk the library
// reads into memory (text, profiles): larger ones are skipped. The pixels
// need none of them, so the limit shows in memory alone, not in a picture.
inline constexpr size_t kMaxAncillaryChunkBytes = size_t{1} << 23;

// Named limit, PngFileBytes: the largest PNG file the layer reads: the chunk
// lengths are 31-bit, and a file whose pixels a bitmap could hold is far
// smaller than 1 GiB (the JPEG loader's bound too).
inline constexpr uint64_t kMaxPngFileBytes = uint64_t{1} << 30;

// Named limit, ApngFrames: frames of one animation: 2^20, the GIF decoder's
// bound; 4096 in the fuzz builds. Beyond it the file is shown as its default
// image alone.
inline constexpr size_t kMaxApngFrames = limits::WorkCap(size_t{1} << 20, size_t{4096});

// Named limit, ApngDataChunks: data chunks (IDAT, fdAT) the frames of one
// animation may be made of together: 2^22, each kept as a view of the file's
// bytes (64 MiB of views); 2^16 in the fuzz builds. Beyond it the file is shown
// as its default image.
inline constexpr size_t kMaxApngDataChunks = limits::WorkCap(size_t{1} << 22, size_t{1} << 16);

}  // namespace zova::png
