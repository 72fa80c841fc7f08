// A GIF file read whole into memory, by its UTF-16 name, for the decoders
// that keep or walk the whole file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "zova_platform.h"

namespace zova::gif {

// Named limit, GifFileBound: files of 2 GiB or more are refused, as blocks of
// bytes in memory are; no GIF within the screen limits comes near them.
inline constexpr size_t kMaxGifFileBytes = 0x7FFFFFFF;

// The bytes that arrived (a file cut meanwhile gives fewer than its size
// said) and their count; false, with the last error of the failing call, when
// the file cannot be opened or read, or is larger than kMaxGifFileBytes.
bool ReadGifFile(LPCWSTR path, std::unique_ptr<uint8_t[]>& bytes, size_t& size) noexcept;

}  // namespace zova::gif
