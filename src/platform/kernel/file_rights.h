// Carrying a file's rights over to the file that replaces it.
//
// Windows has no permission bits: a replacement there keeps the security it
// inherited from its folder. Here the bits decide who may read a file, so a
// replacement takes those of the file it replaces.
#pragma once

#include "zova_platform.h"

namespace zova::platform {

// Exported by libZova10.so beside the Windows names, under a name of C
// linkage that no Windows header uses (cmake/ExportedNames.cmake reads it
// from here): the replacing file (replacing_file.h) is linked both into the
// library and into the programs of this build that host the shared library,
// the command-line tool among them, and those reach the layer's open files
// only through the shared library. No installed header declares it.
//
// Gives the open file `file` the permission bits (rwx for owner, group and
// others) of the regular file named `model`, and its owner and group where the
// system allows the change. True when done, and when no regular file has that
// name (a link is replaced, not followed, so the new file keeps the rights it
// was created with); false when `model` cannot be examined or the bits cannot
// be set, with the last error set.
extern "C" ZOVA_PLATFORM_API bool ZovaTakeRightsOfFile(HANDLE file, LPCWSTR model);

}  // namespace zova::platform
