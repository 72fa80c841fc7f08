// A read-only IStream over bytes in memory, for the system picture loader's
// OleLoadPicture. It copies the bytes, so it may outlive the caller's buffer
// should the loader keep a reference.
#pragma once

#include <cstdint>
#include <span>

#include "zova_platform.h"

namespace zova {

// A new stream holding a copy of the bytes, with one reference; null when
// memory is lacking. Release it with Release().
IStream* NewByteStream(std::span<const uint8_t> bytes);

}  // namespace zova
