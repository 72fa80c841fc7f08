// The narrow code pages of this portable Windows: it behaves as a
// Western-European system, so its ANSI code page is Windows-1252; ISO 8859-1
// is known as well.
#pragma once

#include <cstdint>
#include <optional>

namespace zova::platform {

constexpr unsigned kWindows1252 = 1252;
constexpr unsigned kLatin1 = 28591;

// A byte-to-character table of 256 entries and its inverse.
class SingleByteCodePage {
public:
    explicit SingleByteCodePage(const char16_t (&upperHalf)[128]) : upperHalf_(upperHalf) {}
    char16_t ToUnicode(uint8_t byte) const { return byte < 0x80 ? byte : upperHalf_[byte - 0x80]; }
    // The byte for a character, none when the code page lacks it.
    std::optional<uint8_t> FromUnicode(char32_t codePoint) const;

private:
    const char16_t (&upperHalf_)[128];
};

// The table for a code page number as the conversions take it (CP_ACP and
// CP_THREAD_ACP already resolved), or null when it is not a single-byte page
// known here.
const SingleByteCodePage* FindSingleByteCodePage(unsigned codePage);

}  // namespace zova::platform
