// One frame of an animated PNG file as a still PNG file of the frame's size,
// which the PNG library decodes as it decodes any file (png_still_decoder.h):
// the signature, the file's IHDR with the frame's width and height, the
// file's PLTE and tRNS where it has them, the frame's data as IDAT chunks (an
// fdAT's data less its sequence number), every CRC computed anew, and IEND.
// The library so decodes every frame; this layer decodes no pixel itself.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "png/apng_animation.h"
#include "png/png_still_decoder.h"

namespace zova::png {

// The still PNG file of frame `index` of an animation that holds
// (animation.animated()). ERROR_SUCCESS, ERROR_INVALID_PARAMETER for a frame
// the animation lacks, or ERROR_NOT_ENOUGH_MEMORY.
DWORD BuildFramePng(const ApngAnimation& animation, size_t index, std::vector<uint8_t>& file);

// Frame `index` decoded into an image of the frame's size (not the canvas's),
// straight BGRA, by the still decode's rules (a frame whose data ends early
// keeps its rows, KeepRowsBeforeDamage), failures as there.
DWORD DecodeApngFrame(const ApngAnimation& animation, size_t index, StillImage& image);

}  // namespace zova::png
