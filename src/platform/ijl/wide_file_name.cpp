#include "wide_file_name.h"

#include <new>

namespace zova::ijl {

WideFileName::WideFileName(LPCSTR narrow) {
    if (!narrow || !narrow[0]) return;
    // MB_ERR_INVALID_CHARS: a byte the code page does not define must not turn
    // silently into some other character and so into another file's name.
    const int units = MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, narrow, -1, nullptr, 0);
    if (units <= 1) return;
    std::unique_ptr<WCHAR[]> text(new (std::nothrow) WCHAR[static_cast<size_t>(units)]);
    if (!text) return;
    if (MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, narrow, -1, text.get(), units) != units) return;
    text_ = std::move(text);
    length_ = static_cast<size_t>(units) - 1;
}

}  // namespace zova::ijl
