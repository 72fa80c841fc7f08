#include "jpeg/code_page_rule.h"

namespace zova {
namespace {

constexpr DWORD kFirstMajorVersionWithThreadCodePage = 5;
// GetLocaleInfoA writes at most six digits and the terminating zero.
constexpr int kCodePageTextSize = 7;
// Code page identifiers are 16-bit numbers.
constexpr UINT kLargestCodePage = 65535;

CodePageRule RuleOfThisSystem() {
    OSVERSIONINFOW version{};
    version.dwOSVersionInfoSize = sizeof(version);
    // A failed query leaves the record zero: not NT, so the locale rule.
    GetVersionExW(&version);
    return ChooseCodePageRule(version);
}

// Decided by the first save and kept; a local static is made exactly once,
// also when the first saves run on several threads at once.
CodePageRule CurrentRule() {
    static const CodePageRule rule = RuleOfThisSystem();
    return rule;
}

UINT LocaleDefaultCodePage() {
    char text[kCodePageTextSize] = {};
    const int written = GetLocaleInfoA(GetThreadLocale(), LOCALE_IDEFAULTANSICODEPAGE, text, kCodePageTextSize);
    const UINT codePage = written > 0 ? ParseCodePageNumber(text, sizeof(text)) : 0;
    return codePage != 0 ? codePage : GetACP();
}

}  // namespace

CodePageRule ChooseCodePageRule(const OSVERSIONINFOW& version) {
    if (version.dwPlatformId == VER_PLATFORM_WIN32_NT && version.dwMajorVersion >= kFirstMajorVersionWithThreadCodePage)
        return CodePageRule::ThreadAnsiCodePage;
    return CodePageRule::LocaleDefaultCodePage;
}

UINT ParseCodePageNumber(const char* text, size_t size) {
    UINT value = 0;
    for (size_t i = 0; i < size; ++i) {
        const char c = text[i];
        if (c == '\0') return value;
        if (c < '0' || c > '9') return 0;
        value = value * 10 + static_cast<UINT>(c - '0');
        if (value > kLargestCodePage) return 0;
    }
    return 0;
}

UINT ConversionCodePage() {
    return CurrentRule() == CodePageRule::ThreadAnsiCodePage ? static_cast<UINT>(CP_THREAD_ACP)
                                                              : LocaleDefaultCodePage();
}

}  // namespace zova
