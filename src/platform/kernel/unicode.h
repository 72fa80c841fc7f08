// UTF-16 and UTF-8, one code point at a time. Shared by the code-page
// conversions and by everything that hands a UTF-16 name to the system.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "zova_platform.h"

namespace zova::platform {

constexpr char32_t kReplacementCharacter = 0xFFFD;

// One step through UTF-16 text: the code point and how many units it took.
// An unpaired surrogate is one unit, flagged, with its own value.
struct Utf16Step {
    char32_t codePoint;
    size_t units;
    bool unpaired;
};
Utf16Step DecodeUtf16At(std::span<const WCHAR> text, size_t index);

// One step through UTF-8 text. An ill-formed sequence is flagged and spans
// its maximal valid prefix (at least one byte), so each such piece becomes
// one replacement character, the rule Unicode recommends.
struct Utf8Step {
    char32_t codePoint;
    size_t bytes;
    bool invalid;
};
Utf8Step DecodeUtf8At(std::span<const uint8_t> text, size_t index);

// Writes the UTF-8 form of a code point (not a surrogate) into out and
// returns its length, 1 to 4.
size_t EncodeUtf8(char32_t codePoint, char out[4]);

// Writes the UTF-16 form of a code point into out and returns its length, 1 or 2.
size_t EncodeUtf16(char32_t codePoint, WCHAR out[2]);

// A null-terminated UTF-16 string as UTF-8 for the system's file functions.
// None when the text holds an unpaired surrogate, which has no UTF-8 form.
std::optional<std::string> Utf16ToUtf8Name(const WCHAR* text);

// Units before the terminating zero.
size_t WideLength(const WCHAR* text);

}  // namespace zova::platform
