/*
 * Duplicates a bitmap by blitting it between two memory contexts, at the size its own description
 * gives; any failing step yields null.
 */
#include "gif/animated/gif_frame_copy.h"

#include "zova_gdi_guards.h"

namespace zova::gif {

HBITMAP CopyScreenBitmap(HBITMAP source) noexcept {
    if (!source) return nullptr;
    ScreenDC screen;
    if (!screen) return nullptr;
    MemoryDC sourceDC(screen.get());
    MemoryDC copyDC(screen.get());
    if (!sourceDC || !copyDC) return nullptr;
    BITMAP description{};
    if (GetObjectW(source, sizeof(description), &description) != sizeof(description)) return nullptr;
    BitmapObject copy(CreateCompatibleBitmap(screen.get(), description.bmWidth, description.bmHeight));
    if (!copy) return nullptr;
    {
        // GDI lets a bitmap be selected into one context at a time, so source must not be selected
        // elsewhere. The scope ends both selections before the copy is handed out.
        Selection sourceSelection(sourceDC.get(), source);
        Selection copySelection(copyDC.get(), copy.get());
        if (!sourceSelection || !copySelection) return nullptr;
        if (!BitBlt(copyDC.get(), 0, 0, description.bmWidth, description.bmHeight, sourceDC.get(), 0, 0, SRCCOPY))
            return nullptr;
    }
    return copy.release();
}

}  // namespace zova::gif
