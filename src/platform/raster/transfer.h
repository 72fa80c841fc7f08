// Block transfers between surfaces, the work behind BitBlt, StretchBlt,
// FillRect, GetDIBits, SetDIBits and CopyImage. Coordinates may reach outside
// either surface: what falls outside is clipped, on both sides, before any
// pixel is touched.
#pragma once

#include <cstdint>

#include "raster/pixel_converter.h"
#include "raster/raster_ops.h"
#include "raster/surface.h"

namespace zova::raster {

// Combines the width x height block of source at (sourceX, sourceY) into
// destination at (x, y). source may be null when the operation does not use
// it. Copies within one surface are correct whatever the overlap.
void CopyBlock(Surface& destination, int64_t x, int64_t y, int64_t width, int64_t height, const Surface* source,
               int64_t sourceX, int64_t sourceY, const RasterOperation& operation, const TransferColours& colours);

// Scales the source rectangle onto the destination rectangle, picking source
// pixels as Windows' GDI does (the rule is with Walk in stretch_map.h).
// Extents of opposite signs mirror along that axis; a negative extent covers
// the pixels from origin + extent + 1 up to origin. Pixels mapped from beyond
// the source surface are not drawn; a destination pixel whose source pixels
// lie partly beyond it uses the part inside. Each destination pixel reads
// one source pixel when enlarging, and a run of them when shrinking, which
//   BLACKONWHITE: ANDs, WHITEONBLACK: ORs (both on destination values,
//   after conversion),
//   COLORONCOLOR, STRETCH_DELETESCANS: drops all but one (along a row the
//   last of the run, down a column the first),
// HALFTONE interpolates instead (HalftoneBlock). Equal extents of equal signs
// are a CopyBlock in every mode.
void StretchBlock(Surface& destination, int64_t x, int64_t y, int64_t width, int64_t height, const Surface& source,
                  int64_t sourceX, int64_t sourceY, int64_t sourceWidth, int64_t sourceHeight, int stretchMode,
                  const RasterOperation& operation, const TransferColours& colours);

// StretchBlock's HALFTONE mode: bilinear interpolation (see halftone.cpp).
void HalftoneBlock(Surface& destination, int64_t x, int64_t y, int64_t width, int64_t height, const Surface& source,
                   int64_t sourceX, int64_t sourceY, int64_t sourceWidth, int64_t sourceHeight,
                   const RasterOperation& operation, const TransferColours& colours);

// Combines one destination value into every pixel of the block.
void FillBlock(Surface& destination, int64_t x, int64_t y, int64_t width, int64_t height, uint32_t value,
               const RopMasks& rop);

}  // namespace zova::raster
