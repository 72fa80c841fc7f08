// What the platform layer's tests share: the support library's helpers, over
// the Windows API names only, and the library's own GDI owners
// (zova::BitmapObject holds each loaded bitmap).
#pragma once

#include "test_support.h"
#include "zova_gdi_guards.h"

