// File names on their way to the JPEG codec, which takes narrow names and reads
// them back in the system's ANSI code page (CP_ACP) to open the file. A name
// that would not come back as exactly the caller's name is refused: opening or
// creating a file of another name is worse than failing.
#pragma once

#include <cstddef>
#include <memory>

#include "zova_platform.h"

namespace zova {

// The load's narrow-name buffer: at most 259 bytes of name and the terminating zero.
inline constexpr size_t kLoadNameBytes = 260;

// The load's conversion: each UTF-16 unit becomes the byte of the same value
// (Latin-1). False when a unit is above 0xFF, when the name needs more than
// kLoadNameBytes with its zero, or when the codec would read another name.
bool NarrowNameForLoad(LPCWSTR name, char (&buffer)[kLoadNameBytes]);

// The save's conversion: the name in the conversion code page (code_page_rule.h).
// Null when the conversion fails, when the code page lacks a character (it
// would put its default character there), when the codec would read another
// name, or when memory is lacking.
std::unique_ptr<char[]> NarrowNameForSave(LPCWSTR name);

// True when the codec's reading of `narrow` gives back exactly `wide`.
bool CodecReadsNameAs(const char* narrow, LPCWSTR wide);

}  // namespace zova
