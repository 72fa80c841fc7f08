/*
 * Turns arbitrary bytes into a JSON string literal in a single pass. JsonString asks
 * ValidSequenceLength at each offset how many bytes form a valid character. It then copies or
 * escapes them, or puts U+FFFD in place of a byte that starts none.
 */
#include "json_text.h"

#include <cstdint>

namespace zova::cli {

namespace {

constexpr std::string_view kReplacementCharacter = "\xEF\xBF\xBD";

// Length of the valid UTF-8 sequence at `offset`, or 0 when none starts there.
size_t ValidSequenceLength(std::string_view text, size_t offset) {
    const auto byteAt = [&](size_t index) { return static_cast<uint8_t>(text[index]); };
    const uint8_t lead = byteAt(offset);
    size_t length = 0;
    uint32_t codePoint = 0;
    if (lead < 0x80) return 1;
    // C0 and C1 could only lead overlong forms of ASCII, so the range starts at C2 and the
    // overlong test below needs no case for two bytes.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        codePoint = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        codePoint = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        codePoint = lead & 0x07;
    } else {
        return 0;
    }
    // Must come before the loop, which would otherwise read past the end of a text cut off in
    // mid-sequence.
    if (text.size() - offset < length) return 0;
    for (size_t index = 1; index < length; ++index) {
        const uint8_t continuation = byteAt(offset + index);
        if ((continuation & 0xC0) != 0x80) return 0;
        // Six more bits per byte: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
        codePoint = codePoint << 6 | (continuation & 0x3F);
    }
    // Overlong forms, surrogates and values beyond U+10FFFF are not UTF-8.
    const bool overlong = (length == 3 && codePoint < 0x800) || (length == 4 && codePoint < 0x10000);
    if (overlong || (codePoint >= 0xD800 && codePoint <= 0xDFFF) || codePoint > 0x10FFFF) return 0;
    return length;
}

}  // namespace

std::string JsonString(std::string_view utf8) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string json = "\"";
    for (size_t offset = 0; offset < utf8.size();) {
        const size_t length = ValidSequenceLength(utf8, offset);
        if (length == 0) {
            json += kReplacementCharacter;
            // Skips one byte only, so a valid character straight after a bad byte survives; E2 82
            // at the end of the text gives two replacements.
            ++offset;
            continue;
        }
        const char c = utf8[offset];
        if (length > 1) {
            json.append(utf8.substr(offset, length));
        } else if (c == '"') {
            json += "\\\"";
        } else if (c == '\\') {
            json += "\\\\";
        } else if (c == '\n') {
            json += "\\n";
        } else if (c == '\r') {
            json += "\\r";
        } else if (c == '\t') {
            json += "\\t";
        } else if (static_cast<uint8_t>(c) < 0x20 || c == 0x7F) {
            json += "\\u00";
            json += kHex[static_cast<uint8_t>(c) >> 4];
            json += kHex[static_cast<uint8_t>(c) & 0xF];
        } else {
            json += c;
        }
        offset += length;
    }
    json += '"';
    return json;
}

}  // namespace zova::cli
