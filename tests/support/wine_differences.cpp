#include "wine_differences.h"

#include "test_support.h"

namespace zova::test {

bool RunningUnderWine() {
    // Asked once: the answer cannot change while the program runs.
    static const bool underWine = [] {
        HMODULE ntdll = GetModuleHandleW(Widen("ntdll.dll").c_str());
        return ntdll != nullptr && GetProcAddress(ntdll, "wine_get_version") != nullptr;
    }();
    return underWine;
}

bool RunningOnSystemGdi() {
    // The raster layer knows no system modules, so it never finds gdi32.
    static const bool system = GetModuleHandleW(Widen("gdi32.dll").c_str()) != nullptr;
    return system;
}

}  // namespace zova::test
