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

}  // namespace zova::test
