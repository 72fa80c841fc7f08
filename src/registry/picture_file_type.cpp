#include <cstddef>

#include "boundary/guarded_call.h"
#include "zova.h"

namespace {

// Only the ASCII letters fold: every other unit must match exactly, so names
// in other scripts never pass for an extension.
WCHAR FoldAsciiCase(WCHAR unit) { return (unit >= u'A' && unit <= u'Z') ? static_cast<WCHAR>(unit - u'A' + u'a') : unit; }

// Whether the last units of `name` (length `length`) equal `extension`, a
// lower-case ASCII text, disregarding ASCII case.
bool EndsWith(LPCWSTR name, size_t length, const char* extension) {
    size_t extensionLength = 0;
    while (extension[extensionLength] != 0) ++extensionLength;
    if (length < extensionLength) return false;
    const WCHAR* tail = name + (length - extensionLength);
    for (size_t i = 0; i < extensionLength; ++i) {
        if (FoldAsciiCase(tail[i]) != static_cast<WCHAR>(extension[i])) return false;
    }
    return true;
}

// A name must have at least one unit before its extension: ".bmp" alone is
// no picture name.
constexpr size_t kShortestExtension = 4;

}  // namespace

extern "C" ZOVA_EXPORT int ZOVA_CALL ZOVA_GetPictureFileType(LPCWSTR fileName) {
    return zova::GuardedCall(ZOVA_TYPE_UNKNOWN, [&] {
        if (!fileName) return ZOVA_TYPE_UNKNOWN;
        size_t length = 0;
        while (fileName[length] != 0) ++length;
        if (length <= kShortestExtension) return ZOVA_TYPE_UNKNOWN;
        if (EndsWith(fileName, length, ".bmp")) return ZOVA_TYPE_BITMAP;
        if (EndsWith(fileName, length, ".gif")) return ZOVA_TYPE_GIF;
        if (EndsWith(fileName, length, ".jpg")) return ZOVA_TYPE_JPEG;
        if (EndsWith(fileName, length, ".jpeg")) return ZOVA_TYPE_JPEG;
        if (EndsWith(fileName, length, ".png")) return ZOVA_TYPE_PNG;
        return ZOVA_TYPE_UNKNOWN;
    });
}
