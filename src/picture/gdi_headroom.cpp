/*
 * Subtracts the process's current GDI object count from a fixed ceiling.
 */
#include "picture/gdi_headroom.h"

namespace zova {

DWORD GdiHeadroom() {
    constexpr DWORD kUsable = kGdiProcessQuota - kGdiReserve;
    const DWORD held = GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS);
    // Tested first because the unsigned subtraction would wrap above 8000 held.
    return held >= kUsable ? 0 : kUsable - held;
}

}  // namespace zova
