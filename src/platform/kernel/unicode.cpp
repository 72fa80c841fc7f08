/*
 * Steps through UTF-16 and UTF-8 text and encodes single code points into either form. The
 * decoders keep no state: the caller passes an index inside the text and advances it by the count
 * in the returned step, which is at least 1. Utf16ToUtf8Name shows the pattern: measure, decode,
 * encode, append.
 */
#include "kernel/unicode.h"

namespace zova::platform {
namespace {

bool IsHighSurrogate(char32_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsLowSurrogate(char32_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }
bool IsContinuation(uint8_t byte) { return (byte & 0xC0) == 0x80; }

}  // namespace

size_t WideLength(const WCHAR* text) {
    size_t length = 0;
    while (text[length] != 0) ++length;
    return length;
}

Utf16Step DecodeUtf16At(std::span<const WCHAR> text, size_t index) {
    const char32_t unit = text[index];
    // The size is checked before the next unit is read, so a high surrogate at the end of the text
    // counts as unpaired.
    if (IsHighSurrogate(unit) && index + 1 < text.size() && IsLowSurrogate(text[index + 1])) {
        const char32_t low = text[index + 1];
        // Each surrogate carries 10 bits: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
        return {0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00), 2, false};
    }
    const bool unpaired = IsHighSurrogate(unit) || IsLowSurrogate(unit);
    return {unit, 1, unpaired};
}

// Well-formed UTF-8 (Unicode table 3-7): the lead byte fixes the length and
// the range of the second byte; later bytes are plain continuations.
//   lead       length  second byte
//   00..7F     1       -
//   C2..DF     2       80..BF
//   E0         3       A0..BF   (no overlong forms)
//   E1..EC     3       80..BF
//   ED         3       80..9F   (no surrogates)
//   EE..EF     3       80..BF
//   F0         4       90..BF   (no overlong forms)
//   F1..F3     4       80..BF
//   F4         4       80..8F   (nothing above U+10FFFF)
Utf8Step DecodeUtf8At(std::span<const uint8_t> text, size_t index) {
    const uint8_t lead = text[index];
    if (lead < 0x80) return {lead, 1, false};
    size_t length = 0;
    uint8_t secondLow = 0x80, secondHigh = 0xBF;
    char32_t value = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        value = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        value = lead & 0x0F;
        if (lead == 0xE0) secondLow = 0xA0;
        if (lead == 0xED) secondHigh = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        value = lead & 0x07;
        if (lead == 0xF0) secondLow = 0x90;
        if (lead == 0xF4) secondHigh = 0x8F;
    } else {
        // 80..C1 and F5..FF cannot start a sequence; one byte is consumed.
        return {kReplacementCharacter, 1, true};
    }
    for (size_t i = 1; i < length; ++i) {
        // The text ends inside the sequence: the i bytes accepted so far form one piece, so a
        // final E2 82 spans 2.
        if (index + i >= text.size()) return {kReplacementCharacter, i, true};
        const uint8_t byte = text[index + i];
        const bool inRange = i == 1 ? (byte >= secondLow && byte <= secondHigh) : IsContinuation(byte);
        // The offending byte is not counted, as it may start a character itself: E2 41 yields a
        // one-byte error, then "A".
        if (!inRange) return {kReplacementCharacter, i, true};
        // Six more bits per continuation byte: E2 82 AC goes 0x2, 0x82, 0x20AC.
        value = (value << 6) | (byte & 0x3F);
    }
    return {value, length, false};
}

size_t EncodeUtf8(char32_t codePoint, char out[4]) {
    if (codePoint < 0x80) {
        out[0] = static_cast<char>(codePoint);
        return 1;
    }
    if (codePoint < 0x800) {
        out[0] = static_cast<char>(0xC0 | (codePoint >> 6));
        out[1] = static_cast<char>(0x80 | (codePoint & 0x3F));
        return 2;
    }
    if (codePoint < 0x10000) {
        out[0] = static_cast<char>(0xE0 | (codePoint >> 12));
        out[1] = static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        out[2] = static_cast<char>(0x80 | (codePoint & 0x3F));
        return 3;
    }
    out[0] = static_cast<char>(0xF0 | (codePoint >> 18));
    out[1] = static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F));
    out[2] = static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
    out[3] = static_cast<char>(0x80 | (codePoint & 0x3F));
    return 4;
}

size_t EncodeUtf16(char32_t codePoint, WCHAR out[2]) {
    if (codePoint < 0x10000) {
        out[0] = static_cast<WCHAR>(codePoint);
        return 1;
    }
    // The offset fits in 20 bits, split ten and ten: 0x1F600 leaves 0xF600, whose halves 0x3D and
    // 0x200 give D83D DE00.
    const char32_t offset = codePoint - 0x10000;
    out[0] = static_cast<WCHAR>(0xD800 + (offset >> 10));
    out[1] = static_cast<WCHAR>(0xDC00 + (offset & 0x3FF));
    return 2;
}

std::optional<std::string> Utf16ToUtf8Name(const WCHAR* text) {
    const std::span<const WCHAR> units(text, WideLength(text));
    std::string utf8;
    // Exact for ASCII; other text makes the string grow.
    utf8.reserve(units.size());
    for (size_t i = 0; i < units.size();) {
        const Utf16Step step = DecodeUtf16At(units, i);
        // A replacement character would name a different file, so the whole conversion fails
        // instead.
        if (step.unpaired) return std::nullopt;
        char bytes[4];
        utf8.append(bytes, EncodeUtf8(step.codePoint, bytes));
        i += step.units;
    }
    return utf8;
}

}  // namespace zova::platform
