// The prefix-walking LZW decoder: every code's string is written out by
// walking its chain of prefixes, pixel by pixel, as the format defines it.
// It decodes every stream, damaged ones included, and is the model the
// string-copying decoder (lzw_string_decoder.h) is checked against.
//
// Strings are written without a stack: the walk toward a string's first
// pixel reverses the chain of prefixes in place through the table's link
// fields, and the walk back along the links writes the pixels in order.
#pragma once

#include <cstdint>
#include <span>

#include "gif/lzw/lzw_code_table.h"
#include "gif/lzw/lzw_pixel_sink.h"

namespace zova::gif {

enum class PrefixWalkOutcome {
    kDecoded,  // the pixels stored so far make the image
    kRefused,  // the image is refused
};

// Decodes the joined image data (kLzwInputSlack readable bytes after it)
// with minimum code size 0 to 11 into the sink. The table's prefix and link
// fields must be zero; the sink is taken by value, so that its state stays
// in registers while the pixel stores run. `produced`, when given, receives
// how many pixels the data gave, in its order (the sink's count at the end).
PrefixWalkOutcome DecodeLzwPrefixes(std::span<const uint8_t> data, int minimumCodeSize, LzwCodeTable table,
                                    LzwPixelSink sink, size_t* produced = nullptr) noexcept;

}  // namespace zova::gif
