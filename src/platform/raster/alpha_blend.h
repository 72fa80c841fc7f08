// The pixel work behind AlphaBlend: a source rectangle blended onto a
// destination rectangle of any size, between surfaces of any format.
//
// The blend itself happens in 32-bit BI_RGB pixels (alpha_pixels.h), as on
// Windows' GDI:
// - a source of that format (32 bits, masks 0xFF0000, 0xFF00, 0xFF: BI_RGB
//   and BI_BITFIELDS sections, and device bitmaps of a 32-bit screen) gives
//   its pixels as they are, the fourth byte its alpha;
// - any other source gives the colours its pixels stand for (its colour
//   table, masks, or black and white for a monochrome bitmap, whatever the
//   contexts' text and background colours) with an alpha of 255;
// - a destination of that format is blended in place, its fourth byte
//   along with the others; any other destination is read as colours, blended
//   and turned back into its own pixels (masks: the top bits of each
//   channel; colour tables of 4 and 8 bits: the entry nearest the centre of
//   the colour's 5-bit cell, even for a colour the table holds, so that
//   pixels under a transparent source, or under a constant alpha of 0, can
//   change; 1-bit tables: the nearer entry). Its alpha, which it cannot
//   hold, is lost.
// A stretched rectangle takes one source pixel for each destination pixel,
// as StretchBlt's COLORONCOLOR picks them (stretch_map.h), whatever the
// destination's stretch mode.
#pragma once

#include <cstdint>

#include "raster/alpha_rows.h"
#include "raster/surface.h"

namespace zova::raster {

// The format AlphaBlend works in, whose sources carry their own alpha.
bool IsBlendFormat(const SurfaceFormat& format);

// Blends the sourceWidth x sourceHeight rectangle of source at (sourceX,
// sourceY), which must lie inside it, onto the width x height rectangle of
// destination at (x, y), clipped to the destination. Every extent is
// positive. Source and destination may be one surface when the two
// rectangles do not overlap.
void AlphaBlendBlock(Surface& destination, int64_t x, int64_t y, int64_t width, int64_t height, const Surface& source,
                     int64_t sourceX, int64_t sourceY, int64_t sourceWidth, int64_t sourceHeight,
                     const BlendRule& rule);

}  // namespace zova::raster
