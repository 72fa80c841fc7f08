// Run-time modules: LoadLibraryW, GetProcAddress, FreeLibrary and
// GetModuleHandleW over the one library built into this layer, OLE
// Automation ("OLEAUT32.DLL"), which exports the picture loaders. The loader
// stands above the libraries it knows, so that the kernel's services, which
// those libraries read their files through, know none of them.
#include "loader/modules.h"

#include <atomic>
#include <cstring>
#include <string_view>

#include "kernel/unicode.h"
#include "ole/ole_picture_loader.h"

namespace zova::platform {
namespace {

// Two distinct addresses serve as the module handles; nothing is behind them.
const char programModuleTag = 0;
const char oleAutomationModuleTag = 0;

HMODULE OleAutomationModule() {
    return reinterpret_cast<HMODULE>(const_cast<char*>(&oleAutomationModuleTag));
}

// LoadLibraryW calls minus FreeLibrary calls. While it is 0 the library counts
// as not loaded: GetModuleHandleW does not find it and its handle is invalid.
std::atomic<long> oleAutomationReferences{0};

constexpr std::u16string_view kOleAutomationFileName = u"OLEAUT32.DLL";
constexpr std::u16string_view kOleAutomationBaseName = u"OLEAUT32";

char16_t UpperAscii(char16_t unit) { return unit >= u'a' && unit <= u'z' ? unit - (u'a' - u'A') : unit; }

bool EqualIgnoringAsciiCase(std::u16string_view a, std::u16string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (UpperAscii(a[i]) != UpperAscii(b[i])) return false;
    return true;
}

// The built-in library answers to its file name in any case, with or without
// a folder in front ('\' or '/'), and without the extension, which Windows
// then supplies as ".DLL".
bool NamesOleAutomation(LPCWSTR name) {
    const std::u16string_view whole(name, WideLength(name));
    const size_t separator = whole.find_last_of(u"\\/");
    const std::u16string_view fileName = separator == std::u16string_view::npos ? whole : whole.substr(separator + 1);
    return EqualIgnoringAsciiCase(fileName, kOleAutomationFileName) ||
           EqualIgnoringAsciiCase(fileName, kOleAutomationBaseName);
}

bool OleAutomationLoaded() { return oleAutomationReferences.load() > 0; }

}  // namespace

HMODULE ProgramModule() { return reinterpret_cast<HMODULE>(const_cast<char*>(&programModuleTag)); }

}  // namespace zova::platform

using namespace zova::platform;

extern "C" {

ZOVA_PLATFORM_API HMODULE WINAPI GetModuleHandleW(LPCWSTR moduleName) {
    if (moduleName == nullptr) return ProgramModule();
    if (NamesOleAutomation(moduleName) && OleAutomationLoaded()) return OleAutomationModule();
    SetLastError(ERROR_MOD_NOT_FOUND);
    return nullptr;
}

ZOVA_PLATFORM_API HMODULE WINAPI LoadLibraryW(LPCWSTR fileName) {
    if (fileName == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    if (!NamesOleAutomation(fileName)) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return nullptr;
    }
    ++oleAutomationReferences;
    return OleAutomationModule();
}

ZOVA_PLATFORM_API BOOL WINAPI FreeLibrary(HMODULE module) {
    // The program cannot be unloaded; freeing it has no effect.
    if (module == ProgramModule()) return TRUE;
    if (module == OleAutomationModule()) {
        long references = oleAutomationReferences.load();
        while (references > 0) {
            if (oleAutomationReferences.compare_exchange_weak(references, references - 1)) return TRUE;
        }
    }
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
}

ZOVA_PLATFORM_API FARPROC WINAPI GetProcAddress(HMODULE module, LPCSTR procName) {
    if (module != OleAutomationModule() || !OleAutomationLoaded()) {
        SetLastError(module == nullptr || module == ProgramModule() ? ERROR_PROC_NOT_FOUND : ERROR_INVALID_HANDLE);
        return nullptr;
    }
    // Exports are looked up by name, case-sensitively; ordinals (a value in
    // the low 16 bits of the pointer) name nothing here.
    if (procName == nullptr || IS_INTRESOURCE(procName)) {
        SetLastError(ERROR_PROC_NOT_FOUND);
        return nullptr;
    }
    // Through the generic function type, as every export leaves GetProcAddress as FARPROC.
    if (std::strcmp(procName, "OleLoadPicturePath") == 0)
        return reinterpret_cast<FARPROC>(reinterpret_cast<void (*)()>(&OleLoadPicturePathEntry));
    if (std::strcmp(procName, "OleLoadPicture") == 0)
        return reinterpret_cast<FARPROC>(reinterpret_cast<void (*)()>(&OleLoadPictureEntry));
    SetLastError(ERROR_PROC_NOT_FOUND);
    return nullptr;
}

}  // extern "C"
