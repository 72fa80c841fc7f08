// The library takes UTF-16 names; the command works in UTF-8 (its arguments
// arrive so, or are converted so by the Windows entry point). These convert
// between the two through the platform's own conversion, and between UTF-8
// and std::filesystem paths, which are narrow on POSIX and wide on Windows.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "zova.h"

namespace zova::cli {

using WideString = std::basic_string<WCHAR>;

// Null when the text is not valid UTF-8 (the library could not be given the name).
std::optional<WideString> WidenUtf8(std::string_view utf8);
std::string NarrowToUtf8(const WideString& wide);

std::filesystem::path PathFromUtf8(std::string_view utf8);
std::string PathToUtf8(const std::filesystem::path& path);

// The path as the library takes it; null when it cannot be expressed in UTF-16.
std::optional<WideString> WidePath(const std::filesystem::path& path);

}  // namespace zova::cli
