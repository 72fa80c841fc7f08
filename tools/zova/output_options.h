// The --quality option shared by the commands that write pictures.
#pragma once

#include <optional>
#include <string>

#include "arguments.h"
#include "console.h"

namespace zova::cli {

inline constexpr int kMinimumJpegQuality = 0;
inline constexpr int kMaximumJpegQuality = 100;

// The JPEG quality the line asks for (the default when none); null after a
// usage error has been reported.
std::optional<int> JpegQualityOf(const CommandLine& line, Console& console, std::string_view command);

}  // namespace zova::cli
