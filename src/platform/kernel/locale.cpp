// The locale of this portable Windows: United States English on a
// Western-European code page, the same answer for every thread and locale.
#include <cstring>

#include "zova_platform.h"

namespace {

constexpr UINT kAnsiCodePage = 1252;
constexpr LCID kUnitedStatesEnglish = 0x0409;
constexpr char kAnsiCodePageText[] = "1252";

}  // namespace

extern "C" {

ZOVA_PLATFORM_API UINT WINAPI GetACP(void) { return kAnsiCodePage; }

ZOVA_PLATFORM_API LCID WINAPI GetThreadLocale(void) { return kUnitedStatesEnglish; }

// Only LOCALE_IDEFAULTANSICODEPAGE is known. The answer is text with its
// terminating zero; a size of 0 asks for the length needed.
ZOVA_PLATFORM_API int WINAPI GetLocaleInfoA(LCID locale, LCTYPE type, LPSTR data, int size) {
    (void)locale;
    if (size < 0 || (size > 0 && data == nullptr)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    if ((type & ~static_cast<LCTYPE>(LOCALE_NOUSEROVERRIDE)) != LOCALE_IDEFAULTANSICODEPAGE) {
        SetLastError(ERROR_INVALID_FLAGS);
        return 0;
    }
    constexpr int needed = static_cast<int>(sizeof(kAnsiCodePageText));
    if (size == 0) return needed;
    if (size < needed) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    std::memcpy(data, kAnsiCodePageText, sizeof(kAnsiCodePageText));
    return needed;
}

}  // extern "C"
