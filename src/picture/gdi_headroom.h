// How many more GDI objects this process may make before it comes within a
// reserve of its quota. A process that has used up its quota fails every
// creation from then on, the host's own windows, brushes and contexts as well
// as our bitmaps, so work that makes objects by the thousand (one snapshot
// per animation frame) stops while the reserve is still left to the host.
#pragma once

#include "zova_platform.h"

namespace zova {

// The GDI objects Windows gives one process by default. The registry value
// HKLM\SOFTWARE\Microsoft\Windows NT\CurrentVersion\Windows\GDIProcessHandleQuota
// may set another (256 to 65,536); the library reads no registry, so it
// counts with the default, which nearly every machine keeps.
inline constexpr DWORD kGdiProcessQuota = 10000;

// The objects left to the host below the quota.
inline constexpr DWORD kGdiReserve = 2000;

// kGdiProcessQuota - kGdiReserve less the objects this process holds now
// (GetGuiResources), or 0 when it already holds that many or more.
DWORD GdiHeadroom();

// The objects a GIF load holds beside its frames, at most: the compositors'
// screen context, canvases, memory contexts, mask bitmaps and brush while
// they work (12 at the most, composing through contexts and masks), and the
// picture's main bitmap, a copy of frame 0, after. Reserved before any frame,
// so that every route keeps the same frames and none dips into the host's
// reserve, even for a moment.
inline constexpr DWORD kGifLoadObjectsBesideFrames = 16;

// The frames a GIF load may keep now: the headroom less what it holds beside
// them; 0 when not even one fits.
inline DWORD GifFramesWithinHeadroom() {
    const DWORD headroom = GdiHeadroom();
    return headroom > kGifLoadObjectsBesideFrames ? headroom - kGifLoadObjectsBesideFrames : 0;
}

}  // namespace zova
