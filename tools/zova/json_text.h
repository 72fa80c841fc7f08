// JSON text for `info --json`.
#pragma once

#include <string>
#include <string_view>

namespace zova::cli {

// A JSON string literal, quotes included. Quotes, backslashes and control
// characters are escaped; bytes that are not valid UTF-8 (a POSIX file name
// may hold any) become U+FFFD, so the output is always valid JSON.
std::string JsonString(std::string_view utf8);

}  // namespace zova::cli
