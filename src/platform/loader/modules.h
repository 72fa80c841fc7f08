// The modules this portable Windows knows: the program itself and the
// built-in OLE Automation library.
#pragma once

#include "zova_platform.h"

namespace zova::platform {

// GetModuleHandleW(NULL): the program's own module, the owner of the bitmap
// resources a program registers for itself.
HMODULE ProgramModule();

}  // namespace zova::platform
