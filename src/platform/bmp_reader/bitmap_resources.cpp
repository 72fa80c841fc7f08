#include "bmp_reader/bitmap_resources.h"

#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <utility>

#include "bmp_reader/bmp_decoder.h"
#include "kernel/unicode.h"

namespace zova::platform {
namespace {

// A resource name as Windows compares it: an identifier, or the name in
// upper case (Windows keeps resource names upper-cased). Letters of ASCII
// and of Latin-1 are folded; other characters must match exactly.
struct ResourceKey {
    bool isIdentifier = false;
    WORD identifier = 0;
    std::u16string name;

    bool operator<(const ResourceKey& other) const {
        if (isIdentifier != other.isIdentifier) return isIdentifier;
        if (isIdentifier) return identifier < other.identifier;
        return name < other.name;
    }
};

char16_t UpperCase(char16_t unit) {
    if (unit >= u'a' && unit <= u'z') return unit - (u'a' - u'A');
    if (unit >= 0xE0 && unit <= 0xFE && unit != 0xF7) return unit - 0x20;
    return unit;
}

// "#" followed by decimal digits names the identifier of that value.
std::optional<WORD> IdentifierFromText(const std::u16string& text) {
    if (text.size() < 2 || text[0] != u'#') return std::nullopt;
    uint32_t value = 0;
    for (size_t i = 1; i < text.size(); ++i) {
        if (text[i] < u'0' || text[i] > u'9') return std::nullopt;
        value = value * 10 + (text[i] - u'0');
        if (value > 0xFFFF) return std::nullopt;
    }
    return static_cast<WORD>(value);
}

ResourceKey MakeKey(LPCWSTR name) {
    ResourceKey key;
    if (IS_INTRESOURCE(name)) {
        key.isIdentifier = true;
        key.identifier = static_cast<WORD>(reinterpret_cast<ULONG_PTR>(name));
        return key;
    }
    key.name.assign(name, WideLength(name));
    if (const std::optional<WORD> identifier = IdentifierFromText(key.name)) {
        key.isIdentifier = true;
        key.identifier = *identifier;
        key.name.clear();
        return key;
    }
    for (char16_t& unit : key.name) unit = UpperCase(unit);
    return key;
}

struct ResourceStore {
    std::mutex lock;
    std::map<std::pair<HMODULE, ResourceKey>, std::vector<uint8_t>> bitmaps;
};

ResourceStore& Store() {
    static ResourceStore store;
    return store;
}

}  // namespace

bool FindBitmapResource(HMODULE module, LPCWSTR name, std::vector<uint8_t>& bytes) {
    if (module == nullptr || name == nullptr) return false;
    ResourceStore& store = Store();
    try {
        const auto key = std::make_pair(module, MakeKey(name));
        std::lock_guard<std::mutex> guard(store.lock);
        const auto found = store.bitmaps.find(key);
        if (found == store.bitmaps.end()) return false;
        bytes = found->second;
        return true;
    } catch (...) {
        return false;
    }
}

}  // namespace zova::platform

using namespace zova::platform;

// A module here is any handle the program names (GetModuleHandleW(NULL) for
// itself); a null module is refused, as a null instance means the system's own
// bitmaps to LoadBitmapW. Registering a name again replaces its bitmap.
extern "C" ZOVA_PLATFORM_API BOOL WINAPI ZovaRegisterBitmapResource(HMODULE module, LPCWSTR name, const void* bytes,
                                                                   DWORD size) {
    if (module == nullptr || name == nullptr || bytes == nullptr || size == 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    try {
        const auto* first = static_cast<const uint8_t*>(bytes);
        std::vector<uint8_t> copy(first, first + size);
        // Checked now, so that a bitmap the layer cannot read is refused at
        // once instead of failing every later load.
        DecodedImage image;
        if (!DecodePackedDib(copy, image)) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return FALSE;
        }
        auto key = std::make_pair(module, MakeKey(name));
        ResourceStore& store = Store();
        std::lock_guard<std::mutex> guard(store.lock);
        store.bitmaps[std::move(key)] = std::move(copy);
        return TRUE;
    } catch (...) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return FALSE;
    }
}
