#include "render/stretch_bitmap.h"

#include "zova_gdi_guards.h"

namespace zova {

void StretchBitmap(HDC dc, int destX, int destY, int destWidth, int destHeight, HBITMAP source, int srcX, int srcY,
                   int srcWidth, int srcHeight) {
    if (!source) return;
    MemoryDC sourceDC(dc);
    if (!sourceDC) return;
    // Nothing is drawn for a bitmap that cannot be selected (see BlitBitmap).
    Selection selected(sourceDC.get(), source);
    if (!selected) return;
    StretchBlt(dc, destX, destY, destWidth, destHeight, sourceDC.get(), srcX, srcY, srcWidth, srcHeight, SRCCOPY);
}

}  // namespace zova
