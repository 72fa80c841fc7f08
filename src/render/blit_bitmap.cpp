/*
 * Copies pixels unscaled through a temporary memory context; the selection is declared last so
 * that it ends before its context.
 */
#include "render/blit_bitmap.h"

#include "zova_gdi_guards.h"

namespace zova {

void BlitBitmap(HDC dc, int destX, int destY, int width, int height, HBITMAP source, int srcX, int srcY) {
    MemoryDC sourceDC(dc);
    if (!sourceDC) return;
    Selection selected(sourceDC.get(), source);
    BitBlt(dc, destX, destY, width, height, sourceDC.get(), srcX, srcY, SRCCOPY);
}

}  // namespace zova
