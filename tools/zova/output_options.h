// The options shared by the commands: --quality of those that write
// pictures, --standard and --alpha of those that load animations.
#pragma once

#include <optional>
#include <string>

#include "arguments.h"
#include "console.h"
#include "zova.h"

namespace zova::cli {

inline constexpr int kMinimumJpegQuality = 0;
inline constexpr int kMaximumJpegQuality = 100;

// The JPEG quality the line asks for (the default when none); null after a
// usage error has been reported.
std::optional<int> JpegQualityOf(const CommandLine& line, Console& console, std::string_view command);

// The load flags --standard (ZOVA_LOAD_STANDARD_ANIMATION) and --alpha
// (ZOVA_LOAD_ALPHA) ask for.
DWORD LoadFlagsOf(const CommandLine& line);

}  // namespace zova::cli
