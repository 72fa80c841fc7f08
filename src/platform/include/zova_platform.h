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
   /* The host's own settings (WIN32_LEAN_AND_MEAN, NOMINMAX, UNICODE, ...)
    * stand as it made them: a host that includes this header before
    * <windows.h> gets the same <windows.h> it would get alone. */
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
   /* A WCHAR string literal: char16_t on this platform, u"...", which C11 and
    * C++11 have. Before them (C89, C99, C++98) there is no such literal and
    * ZOVA_W is not defined: pass a name as an array of WCHAR units,
    *     static const WCHAR name[] = {'a', '.', 'g', 'i', 'f', 0};
    * or convert a UTF-8 string with MultiByteToWideChar(CP_UTF8, 0, utf8, -1,
    * buffer, count), which this layer implements. */
#  if (defined(__cplusplus) && __cplusplus >= 201103L) || \
      (!defined(__cplusplus) && defined(__STDC_VERSION__) && __STDC_VERSION__ >= 201112L)
#    define ZOVA_W(text) u##text
#  endif
#  if defined(ZOVA_BUILDING_LIBRARY)
#    define ZOVA_EXPORT __attribute__((visibility("default")))
#  else
#    define ZOVA_EXPORT
#  endif
#endif

#endif /* ZOVA_PLATFORM_H */
