// The bitmap resources programs register for their modules
// (ZovaRegisterBitmapResource), as packed DIBs.
#pragma once

#include <cstdint>
#include <vector>

#include "zova_platform.h"

namespace zova::platform {

// A copy of the bytes registered under the module and name; false when there
// are none. Names follow the rules of Windows resource names: an integer
// identifier (MAKEINTRESOURCEW), "#123" for the identifier 123, or a string
// compared without regard to case.
bool FindBitmapResource(HMODULE module, LPCWSTR name, std::vector<uint8_t>& bytes);

}  // namespace zova::platform
