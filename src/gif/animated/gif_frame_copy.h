// A copy of a bitmap in the screen's format, as every frame snapshot is kept.
#pragma once

#include "zova_platform.h"

namespace zova::gif {

// A new screen-compatible bitmap with the same size and content; null for
// a null handle or when the copy cannot be made. The caller owns it.
HBITMAP CopyScreenBitmap(HBITMAP source) noexcept;

}  // namespace zova::gif
