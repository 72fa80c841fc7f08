/*
 * Copies strings into new[] storage and frees them with the matching delete[], so only such copies
 * may be passed back.
 */
#include <algorithm>
#include <new>

#include "registry/picture_table.h"

namespace zova {

WCHAR* CopyWideString(LPCWSTR text) {
    if (!text) return nullptr;
    size_t length = 0;
    while (text[length] != 0) ++length;
    WCHAR* copy = new (std::nothrow) WCHAR[length + 1];
    if (!copy) return nullptr;
    std::copy(text, text + length + 1, copy);
    return copy;
}

void FreeWideString(WCHAR* text) { delete[] text; }

}  // namespace zova
