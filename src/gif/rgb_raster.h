// From the single-image reader's raster (red, green, blue bytes, top row
// first, unpadded) to 24-bit device-independent rows (blue, green, red,
// bottom row first, each row padded to a multiple of 4 bytes).
#pragma once

#include <cstdint>
#include <span>

#include "gif/first_image/first_image_reader.h"

namespace zova {

// The first image of a GIF file's bytes as 24-bit bottom-up padded rows, or
// null. width and height as ReadFirstGifImage stored them (also when the
// padded buffer could not be made); `failure`, when given, says why there
// are no rows, as ReadFirstGifImage does (ERROR_NOT_ENOUGH_MEMORY for the
// padded buffer).
HeapBytes LoadGifPixels(std::span<const uint8_t> bytes, int32_t* width, int32_t* height, DWORD* failure = nullptr);
// The single-image reader's raster of *width x *height pixels as 24-bit
// bottom-up padded rows, or null.
HeapBytes RasterToDibRows(HeapBytes raster, int32_t* width, int32_t* height);

// Exchanges the first and third byte of every pixel in place; 0 for a missing raster.
int SwapRedBlue(uint8_t* raster, int32_t width, int32_t height);

// A new buffer of height rows of *stride bytes, each starting with the raster's
// row; null (stride not stored) when it cannot be had. The padding is zero.
HeapBytes PadRows(const uint8_t* raster, int32_t width, int32_t height, int32_t* stride);

// Reverses the order of the rows in place; 0 when the buffer is missing or a
// row buffer cannot be had.
int FlipRows(uint8_t* buffer, int32_t stride, int32_t height);

}  // namespace zova
