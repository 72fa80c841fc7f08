/* The bitmap that LoadImageW(NULL, file, IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE)
 * makes of a BMP file, made from the file's bytes in memory instead: the same
 * kind of bitmap (a device bitmap in the display's format, monochrome where
 * the platform's loader makes one monochrome), the same size, the same
 * pixels. The platform's file loader and this function share their rules: on
 * this project's raster layer both run the same code; on Windows this follows
 * what the system's loader does with a file. Null for bytes that are not a
 * bitmap file it reads. The bytes are not kept. */
#ifndef ZOVA_BITMAP_BYTES_H
#define ZOVA_BITMAP_BYTES_H

#include "zova_platform.h"

#if defined(_WIN32)
#  define ZOVA_BITMAP_BYTES_API
#else
#  define ZOVA_BITMAP_BYTES_API ZOVA_PLATFORM_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

ZOVA_BITMAP_BYTES_API HBITMAP WINAPI ZovaLoadBitmapFileBytes(const void* bytes, DWORD size);

#ifdef __cplusplus
} /* extern "C" */
#endif

#endif /* ZOVA_BITMAP_BYTES_H */
