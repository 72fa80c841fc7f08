// Reads a whole file named in UTF-16 into memory, for the picture readers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "zova_platform.h"

namespace zova::platform {

// False when the file cannot be opened or read, is a folder, or holds more
// than maxBytes (the last error tells which); bytes then holds nothing.
bool ReadFileBytes(LPCWSTR name, size_t maxBytes, std::vector<uint8_t>& bytes);

}  // namespace zova::platform
