/* The Windows API names the library and its hosts are written against.
 *
 * On Windows they are the system's own (<windows.h>). Everywhere else they come
 * from the portable raster layer in src/platform, which implements exactly the
 * part of GDI, USER and KERNEL that the library relies on, with the same names,
 * types and record layouts.
 *
 * This is the one place that chooses between the two; nothing outside
 * src/platform tests the platform.
 */
#ifndef ZOVA_PLATFORM_H
#define ZOVA_PLATFORM_H

#if defined(_WIN32)
#  ifndef WIN32_LEAN_AND_MEAN
#    define WIN32_LEAN_AND_MEAN
#  endif
#  include <windows.h>
#  include <ole2.h>
#  include <olectl.h>
#  include <stdint.h>
#  define ZOVA_CALL WINAPI
   /* A WCHAR string literal: wchar_t on Windows. */
#  define ZOVA_W(text) L##text
   /* The DLL's exports come from its module-definition file. Programs that
    * link the library's static archive (the internal tests) call the
    * functions directly, not through an import. */
#  if defined(ZOVA_BUILDING_LIBRARY) || defined(ZOVA_LINKED_STATICALLY)
#    define ZOVA_EXPORT
#  else
#    define ZOVA_EXPORT __declspec(dllimport)
#  endif
#else
#  include "zova_portable/windows_api.h"
#  define ZOVA_CALL
   /* A WCHAR string literal: char16_t on this platform. */
#  define ZOVA_W(text) u##text
#  if defined(ZOVA_BUILDING_LIBRARY)
#    define ZOVA_EXPORT __attribute__((visibility("default")))
#  else
#    define ZOVA_EXPORT
#  endif
#endif

#endif /* ZOVA_PLATFORM_H */
