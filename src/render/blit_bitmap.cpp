#include "render/blit_bitmap.h"

#include "zova_gdi_guards.h"

namespace zova {

bool BlitBitmap(HDC dc, int destX, int destY, int width, int height, HBITMAP source, int srcX, int srcY) {
    if (!source) return false;
    MemoryDC sourceDC(dc);
    if (!sourceDC) return false;
    // A bitmap that cannot be selected (not a bitmap, or selected elsewhere)
    // would leave the context's stand-in to be drawn: draw nothing instead.
    Selection selected(sourceDC.get(), source);
    if (!selected) return false;
    return BitBlt(dc, destX, destY, width, height, sourceDC.get(), srcX, srcY, SRCCOPY) != FALSE;
}

}  // namespace zova
