// The library's failure codes (the last error a failed call leaves) in the
// words the command's error lines use.
#pragma once

#include <string>

#include "zova.h"

namespace zova::cli {

// Why a load of a picture of this type (TypeName) failed, as the end of an
// error line: "could not be decoded as a GIF picture: the file is not a GIF
// picture the library can decode", "could not be read: there is no such
// file", ...
std::string LoadFailureText(DWORD code, const char* typeName);

// Why a save failed, to follow "could not be written: ...": "the file is
// read-only", "the disk is full", ...
std::string SaveFailureReason(DWORD code, const char* formatName);

}  // namespace zova::cli
