// WideCharToMultiByte and MultiByteToWideChar for UTF-8 and the single-byte
// code pages, with the Windows conventions: a length of -1 counts the
// terminating zero, an output size of 0 asks for the size needed, and an
// output that does not fit gives 0 with ERROR_INSUFFICIENT_BUFFER.
#include <climits>
#include <cstring>
#include <span>

#include "kernel/single_byte_code_pages.h"
#include "kernel/unicode.h"
#include "zova_platform.h"

namespace zova::platform {
namespace {

// The ANSI code page that CP_ACP and CP_THREAD_ACP stand for.
constexpr unsigned kAnsiCodePage = kWindows1252;

unsigned ResolveCodePage(UINT codePage) {
    if (codePage == CP_ACP || codePage == CP_THREAD_ACP) return kAnsiCodePage;
    return codePage;
}

// Collects converted output: counts only when there is no buffer (the size
// query), otherwise writes and notes an overflow. A character is written
// whole or not at all.
template <typename Unit>
class OutputSink {
public:
    OutputSink(Unit* buffer, int capacity) : buffer_(buffer), capacity_(static_cast<size_t>(capacity)) {}

    void Put(const Unit* units, size_t count) {
        if (capacity_ == 0) {
            count_ += count;
            return;
        }
        if (overflow_ || count_ + count > capacity_) {
            overflow_ = true;
            return;
        }
        std::memcpy(buffer_ + count_, units, count * sizeof(Unit));
        count_ += count;
    }

    // The function result: the units written or needed, or 0 with the reason.
    int Finish() const {
        if (overflow_ || count_ > static_cast<size_t>(INT_MAX)) {
            SetLastError(ERROR_INSUFFICIENT_BUFFER);
            return 0;
        }
        return static_cast<int>(count_);
    }

private:
    Unit* buffer_;
    size_t capacity_;
    size_t count_ = 0;
    bool overflow_ = false;
};

int WideToUtf8(DWORD flags, std::span<const WCHAR> wide, OutputSink<char>& sink) {
    const bool failOnInvalid = (flags & WC_ERR_INVALID_CHARS) != 0;
    for (size_t i = 0; i < wide.size();) {
        const Utf16Step step = DecodeUtf16At(wide, i);
        char32_t codePoint = step.codePoint;
        if (step.unpaired) {
            if (failOnInvalid) {
                SetLastError(ERROR_NO_UNICODE_TRANSLATION);
                return 0;
            }
            codePoint = kReplacementCharacter;
        }
        char bytes[4];
        sink.Put(bytes, EncodeUtf8(codePoint, bytes));
        i += step.units;
    }
    return sink.Finish();
}

// Characters the code page lacks become the default character, one per code
// point. There is no best-fit mapping: every conversion behaves as with
// WC_NO_BEST_FIT_CHARS, so a character never turns into a look-alike.
int WideToSingleByte(const SingleByteCodePage& page, std::span<const WCHAR> wide, OutputSink<char>& sink,
                     LPCCH defaultChar, LPBOOL usedDefaultChar) {
    const char fallback = defaultChar != nullptr ? defaultChar[0] : '?';
    bool usedDefault = false;
    for (size_t i = 0; i < wide.size();) {
        const Utf16Step step = DecodeUtf16At(wide, i);
        char byte = fallback;
        const std::optional<uint8_t> mapped = step.unpaired ? std::nullopt : page.FromUnicode(step.codePoint);
        if (mapped)
            byte = static_cast<char>(*mapped);
        else
            usedDefault = true;
        sink.Put(&byte, 1);
        i += step.units;
    }
    if (usedDefaultChar != nullptr) *usedDefaultChar = usedDefault ? TRUE : FALSE;
    return sink.Finish();
}

int Utf8ToWide(DWORD flags, std::span<const uint8_t> narrow, OutputSink<WCHAR>& sink) {
    const bool failOnInvalid = (flags & MB_ERR_INVALID_CHARS) != 0;
    for (size_t i = 0; i < narrow.size();) {
        const Utf8Step step = DecodeUtf8At(narrow, i);
        if (step.invalid && failOnInvalid) {
            SetLastError(ERROR_NO_UNICODE_TRANSLATION);
            return 0;
        }
        WCHAR units[2];
        sink.Put(units, EncodeUtf16(step.codePoint, units));
        i += step.bytes;
    }
    return sink.Finish();
}

int SingleByteToWide(const SingleByteCodePage& page, std::span<const uint8_t> narrow, OutputSink<WCHAR>& sink) {
    for (const uint8_t byte : narrow) {
        const WCHAR unit = page.ToUnicode(byte);
        sink.Put(&unit, 1);
    }
    return sink.Finish();
}

}  // namespace
}  // namespace zova::platform

using namespace zova::platform;

extern "C" {

ZOVA_PLATFORM_API int WINAPI WideCharToMultiByte(UINT codePage, DWORD flags, LPCWCH wide, int wideLength,
                                                 LPSTR narrow, int narrowSize, LPCCH defaultChar,
                                                 LPBOOL usedDefaultChar) {
    if (wide == nullptr || wideLength == 0 || wideLength < -1 || narrowSize < 0 ||
        (narrowSize > 0 && narrow == nullptr)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    const size_t units = wideLength == -1 ? WideLength(wide) + 1 : static_cast<size_t>(wideLength);
    const std::span<const WCHAR> text(wide, units);
    OutputSink<char> sink(narrow, narrowSize);
    const unsigned page = ResolveCodePage(codePage);
    if (page == CP_UTF8) {
        // UTF-8 has every character, so a default character makes no sense for it.
        if (defaultChar != nullptr || usedDefaultChar != nullptr) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return 0;
        }
        if ((flags & ~static_cast<DWORD>(WC_ERR_INVALID_CHARS)) != 0) {
            SetLastError(ERROR_INVALID_FLAGS);
            return 0;
        }
        return WideToUtf8(flags, text, sink);
    }
    const SingleByteCodePage* table = FindSingleByteCodePage(page);
    if (table == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    if ((flags & ~static_cast<DWORD>(WC_NO_BEST_FIT_CHARS)) != 0) {
        SetLastError(ERROR_INVALID_FLAGS);
        return 0;
    }
    return WideToSingleByte(*table, text, sink, defaultChar, usedDefaultChar);
}

ZOVA_PLATFORM_API int WINAPI MultiByteToWideChar(UINT codePage, DWORD flags, LPCCH narrow, int narrowLength,
                                                 LPWSTR wide, int wideSize) {
    if (narrow == nullptr || narrowLength == 0 || narrowLength < -1 || wideSize < 0 ||
        (wideSize > 0 && wide == nullptr)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    const size_t bytes = narrowLength == -1 ? std::strlen(narrow) + 1 : static_cast<size_t>(narrowLength);
    const std::span<const uint8_t> text(reinterpret_cast<const uint8_t*>(narrow), bytes);
    OutputSink<WCHAR> sink(wide, wideSize);
    const unsigned page = ResolveCodePage(codePage);
    if (page == CP_UTF8) {
        if ((flags & ~static_cast<DWORD>(MB_ERR_INVALID_CHARS)) != 0) {
            SetLastError(ERROR_INVALID_FLAGS);
            return 0;
        }
        return Utf8ToWide(flags, text, sink);
    }
    const SingleByteCodePage* table = FindSingleByteCodePage(page);
    if (table == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // Every byte of these pages is defined, so MB_ERR_INVALID_CHARS never fires.
    if ((flags & ~static_cast<DWORD>(MB_PRECOMPOSED | MB_ERR_INVALID_CHARS)) != 0) {
        SetLastError(ERROR_INVALID_FLAGS);
        return 0;
    }
    return SingleByteToWide(*table, text, sink);
}

}  // extern "C"
