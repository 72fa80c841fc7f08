#include "jpeg/failure_reasons.h"

#include "picture/gdi_headroom.h"

namespace zova {

DWORD ReasonGdiObjectRefused() {
    // Counted with the default quota, as the GIF load's headroom is.
    const DWORD held = GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS);
    return held >= kGdiProcessQuota ? ERROR_NO_SYSTEM_RESOURCES : ERROR_NOT_ENOUGH_MEMORY;
}

DWORD ReasonDecodeFailed(IJLERR result) {
    return result == IJL_MEMORY_ERROR ? ERROR_NOT_ENOUGH_MEMORY : ERROR_INVALID_DATA;
}

}  // namespace zova
