// The code page the JPEG save converts file names with. The rule is chosen
// once per process from the system version and kept.
#pragma once

#include "zova_platform.h"

namespace zova {

enum class CodePageRule : LONG {
    Undecided = 0,
    // NT 5 and later: the calling thread's ANSI code page (CP_THREAD_ACP).
    ThreadAnsiCodePage = 1,
    // Older systems: the default ANSI code page of the thread's locale, asked
    // for at each conversion; the system's ANSI code page when that fails.
    LocaleDefaultCodePage = 2,
};

// The rule a system of this version gets.
CodePageRule ChooseCodePageRule(const OSVERSIONINFOW& version);

// A code page number as GetLocaleInfoA writes it: decimal digits, then the
// terminating zero. 0 when the text holds no number or is not terminated within `size`.
UINT ParseCodePageNumber(const char* text, size_t size);

// The code page for the next name conversion; the first call fixes the rule.
UINT ConversionCodePage();

}  // namespace zova
