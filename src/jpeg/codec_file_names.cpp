#include "jpeg/codec_file_names.h"

#include <new>

#include "jpeg/code_page_rule.h"

namespace zova {
namespace {

constexpr WCHAR kHighestLatin1Unit = 0xFF;

// Asks the conversion to refuse best-fit look-alikes and to say when it used
// its default character. Code pages such as UTF-8 take neither request; for
// them the plain conversion runs and the read-back check alone guards the name.
int ConvertForSave(UINT codePage, LPCWSTR name, char* buffer, int size, bool& lostCharacter) {
    BOOL usedDefault = FALSE;
    int bytes = WideCharToMultiByte(codePage, WC_NO_BEST_FIT_CHARS, name, -1, buffer, size, nullptr, &usedDefault);
    if (bytes == 0 && GetLastError() != ERROR_INSUFFICIENT_BUFFER) {
        usedDefault = FALSE;
        bytes = WideCharToMultiByte(codePage, 0, name, -1, buffer, size, nullptr, nullptr);
    }
    lostCharacter = usedDefault != FALSE;
    return bytes;
}

}  // namespace

bool CodecReadsNameAs(const char* narrow, LPCWSTR wide) {
    const int units = MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, narrow, -1, nullptr, 0);
    if (units <= 0) return false;
    std::unique_ptr<WCHAR[]> readBack(new (std::nothrow) WCHAR[static_cast<size_t>(units)]);
    if (!readBack) return false;
    if (MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, narrow, -1, readBack.get(), units) != units) return false;
    // The read-back holds its only zero at units - 1, so a shorter `wide` differs
    // at its own zero before it could be read past.
    for (int i = 0; i < units; ++i)
        if (readBack[static_cast<size_t>(i)] != wide[i]) return false;
    return true;
}

bool NarrowNameForLoad(LPCWSTR name, char (&buffer)[kLoadNameBytes]) {
    if (!name) return false;
    for (size_t i = 0;; ++i) {
        if (i == kLoadNameBytes) return false;  // no room left for the terminating zero
        const WCHAR unit = name[i];
        if (unit > kHighestLatin1Unit) return false;
        buffer[i] = static_cast<char>(static_cast<unsigned char>(unit));
        if (unit == 0) break;
    }
    return CodecReadsNameAs(buffer, name);
}

std::unique_ptr<char[]> NarrowNameForSave(LPCWSTR name) {
    if (!name) return nullptr;
    const UINT codePage = ConversionCodePage();
    bool lostCharacter = false;
    const int bytes = ConvertForSave(codePage, name, nullptr, 0, lostCharacter);
    if (bytes <= 0 || lostCharacter) return nullptr;
    std::unique_ptr<char[]> narrow(new (std::nothrow) char[static_cast<size_t>(bytes)]);
    if (!narrow) return nullptr;
    if (ConvertForSave(codePage, name, narrow.get(), bytes, lostCharacter) != bytes || lostCharacter) return nullptr;
    if (!CodecReadsNameAs(narrow.get(), name)) return nullptr;
    return narrow;
}

}  // namespace zova
