// Every frame of a GIF file decoded by giflib and composed by the GIF89a
// rules, as web browsers show an animation: the reference for the library's
// standard composition (ZOVA_LOAD_STANDARD_ANIMATION).
//   - a graphic control extension applies to the image right after it only;
//   - transparency is by colour index;
//   - an image's disposal is applied after it was shown: 0, 1 (and 4 to 7)
//     keep it, 2 puts its rectangle back to "no pixel", 3 puts back what lay
//     under it;
//   - the canvas starts as "no pixel".
// Frames hold kNoPixel where no image has a pixel.
//
// Uses no Windows names, as its sibling.
#pragma once

#include <cstdint>
#include <string>

#include "giflib_reference_frames.h"

namespace zova::test {

// A frame pixel no image gave; never a colour (colours are 0x00RRGGBB).
inline constexpr uint32_t kNoPixel = 0xFF000000u;

// As ComposeGiflibReference, by the GIF89a rules.
ReferenceAnimation ComposeGiflibStandardReference(const std::string& path, const ReferenceFrameVisitor& visit);

}  // namespace zova::test
