/*
 * Every conversion goes through UTF-8, with paths reaching UTF-16 in two steps; widening reports
 * failure as null, while narrowing returns an empty string, which callers cannot tell from empty
 * input.
 */
#include "wide_text.h"

#include <climits>

namespace zova::cli {

std::optional<WideString> WidenUtf8(std::string_view utf8) {
    // The platform call rejects a zero length, so without this an empty name would look like
    // invalid text.
    if (utf8.empty()) return WideString{};
    if (utf8.size() > static_cast<size_t>(INT_MAX)) return std::nullopt;
    const int length = static_cast<int>(utf8.size());
    // MB_ERR_INVALID_CHARS: a name with broken UTF-8 is refused rather than
    // silently turned into a different name.
    const int units = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), length, nullptr, 0);
    if (units <= 0) return std::nullopt;
    // The first call only measured: four UTF-8 bytes of an emoji give units = 2, a surrogate pair.
    // No terminator is counted, since the length was explicit.
    WideString wide(static_cast<size_t>(units), WCHAR{});
    if (MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), length, wide.data(), units) != units) {
        return std::nullopt;
    }
    return wide;
}

std::string NarrowToUtf8(const WideString& wide) {
    if (wide.empty() || wide.size() > static_cast<size_t>(INT_MAX)) return {};
    const int length = static_cast<int>(wide.size());
    const int bytes = WideCharToMultiByte(CP_UTF8, 0, wide.data(), length, nullptr, 0, nullptr, nullptr);
    if (bytes <= 0) return {};
    std::string narrow(static_cast<size_t>(bytes), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), length, narrow.data(), bytes, nullptr, nullptr);
    return narrow;
}

std::filesystem::path PathFromUtf8(std::string_view utf8) {
    // The char8_t type marks the bytes as UTF-8; plain char would be read in the Windows code
    // page.
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

std::string PathToUtf8(const std::filesystem::path& path) {
    const std::u8string utf8 = path.u8string();
    return std::string(utf8.begin(), utf8.end());
}

std::optional<WideString> WidePath(const std::filesystem::path& path) {
    return WidenUtf8(PathToUtf8(path));
}

}  // namespace zova::cli
