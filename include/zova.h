/* Zova10: a small picture library for Windows desktop programs.
 *
 * Load a BMP, JPEG, GIF or PNG file (still or animated), a bitmap resource or a
 * bitmap the host owns; get back an HZOVA, a small integer handle. Through it
 * ask for the size, the bitmap, the frames and delays of an animation; draw the
 * picture plain, stretched, one frame at a time or with one colour left out;
 * save it as BMP, JPEG or PNG; free it.
 *
 * Strings are null-terminated UTF-16 (on Windows: wchar_t, L"..."; elsewhere:
 * char16_t, u"...", or ZOVA_W("...") on both; before C11 and C++11, which
 * have no u"...", see ZOVA_W in zova_platform.h). Colours are 0x00BBGGRR.
 * Delays are milliseconds. ZOVA_VERSION_MAJOR, _MINOR and _PATCH
 * (zova_version.h) name the version of these headers.
 *
 * The header compiles as C89 to C17 and as C++98 to C++23. On Windows it
 * includes <windows.h> as the host has set it up; elsewhere our layer's
 * declarations of the same names.
 * No function raises an exception, shows a message or writes a log: every
 * result comes back as the return value.
 *
 * On 32-bit Windows every function uses the WINAPI (stdcall) convention, the
 * one the system's own DLLs use, so hosts in any language that calls Windows
 * DLLs can call Zova10.dll.
 */
#ifndef ZOVA_H
#define ZOVA_H

#include "zova_platform.h"
#include "zova_version.h"

#ifdef __cplusplus
extern "C" {
#endif

/* A picture handle: 1 or greater for a live picture, 0 for none. */
typedef int32_t HZOVA;

/* Picture type codes, by file-name extension. */
#define ZOVA_TYPE_BITMAP 0  /* ".bmp" */
#define ZOVA_TYPE_JPEG 1    /* ".jpg", ".jpeg" */
#define ZOVA_TYPE_GIF 2     /* ".gif" */
#define ZOVA_TYPE_PNG 3     /* ".png" */
#define ZOVA_TYPE_UNKNOWN (-1)

/* ZOVA_DrawTransparent: take the colour of the picture's top-left pixel. */
#define ZOVA_TOP_LEFT_COLOUR ((COLORREF)0xFFFFFFFF)

/* Loading. Each returns a handle, 0 when no picture could be made, -1 when the
 * picture table cannot grow. */
ZOVA_EXPORT HZOVA ZOVA_CALL ZOVA_LoadPictureFile(LPCWSTR fileName);
ZOVA_EXPORT HZOVA ZOVA_CALL ZOVA_LoadPictureResource(HINSTANCE instance, LPCWSTR resourceName);
/* The bitmap becomes the library's: ZOVA_FreePicture deletes it. */
ZOVA_EXPORT HZOVA ZOVA_CALL HZOVAFromHBITMAP(HBITMAP bitmap);

/* Options of ZOVA_LoadPictureFileEx and ZOVA_LoadPictureMemory. A flags value
 * with any other bit set is refused: the load returns 0 and reads nothing. */
/* GIF files: compose the frames by the GIF89a rules, as web browsers show
 * them. A graphic control extension applies to the next image only,
 * transparency is by colour index, disposal is applied after an image was
 * shown (2: its rectangle back to "no pixel", 3: back to what lay under it),
 * and the canvas starts as "no pixel", drawn in the picture's transparent
 * colour (ZOVA_GetTransparentColour). Logical screens larger than 640 x 480
 * are taken too. No effect on BMP and JPEG pictures. */
#define ZOVA_LOAD_STANDARD_ANIMATION 0x00000001u
/* GIF files: frames with per-pixel transparency. Each frame is a 32-bit
 * bitmap with premultiplied alpha, the form AlphaBlend takes: alpha 0 exactly
 * where the frame has no pixel (the canvas before any image or background
 * reached it; with ZOVA_LOAD_STANDARD_ANIMATION, "no pixel" itself, which then
 * needs no colour of its own), 255 elsewhere. The draws blend such a picture
 * over the destination (ZOVA_HasAlpha). No effect on BMP and JPEG pictures,
 * nor on a GIF only the fallback decoders read. */
#define ZOVA_LOAD_ALPHA 0x00000002u

/* ZOVA_GetLoopCount: the file asks to be played once (no loop extension). */
#define ZOVA_NO_LOOP_COUNT (-1)
/* ZOVA_GetTransparentColour: the picture has no "no pixel". */
#define ZOVA_NO_TRANSPARENT_COLOUR ((COLORREF)0xFFFFFFFF)

/* A picture from the bytes of a BMP, GIF, JPEG or PNG file in memory, its
 * type told by its first bytes ("BM", "GIF8", FF D8 FF, 89 "PNG" 0D 0A 1A 0A),
 * not by a name. The same
 * picture as ZOVA_LoadPictureFile gives for a file holding these bytes under
 * the matching name; 0 for null data, size 0, any other content or unknown
 * flags. The bytes are not kept: data may be freed once the call returns. */
ZOVA_EXPORT HZOVA ZOVA_CALL ZOVA_LoadPictureMemory(const void* data, DWORD size, DWORD flags);
/* ZOVA_LoadPictureFile with options; flags 0 gives the same in every respect. */
ZOVA_EXPORT HZOVA ZOVA_CALL ZOVA_LoadPictureFileEx(LPCWSTR fileName, DWORD flags);

/* Releases the picture and everything it owns: 1, or 0 when the handle denotes none. */
ZOVA_EXPORT int ZOVA_CALL ZOVA_FreePicture(HZOVA picture);

/* Queries. A handle that denotes no picture gives null or 0. */
ZOVA_EXPORT int ZOVA_CALL ZOVA_GetPictureFileType(LPCWSTR fileName);
/* Writes width and height; returns width in bits 0-15 and height in bits 16-31. */
ZOVA_EXPORT int ZOVA_CALL ZOVA_GetPictureSize(HZOVA picture, SIZE* size);
/* 0 for still pictures, otherwise 2 or more. */
ZOVA_EXPORT int ZOVA_CALL ZOVA_GetFrameCount(HZOVA picture);
/* Milliseconds; -1 for a frame the picture does not have. */
ZOVA_EXPORT int ZOVA_CALL ZOVA_GetFrameDelayTime(HZOVA picture, int frame);
/* The picture's own bitmap, or one frame's; it stays the picture's. */
ZOVA_EXPORT HBITMAP ZOVA_CALL ZOVA_GetBitmap(HZOVA picture, int frame);

/* A GIF's loop count from its NETSCAPE2.0 (or ANIMEXTS1.0) application
 * extension, or an animated PNG's num_plays, 0 meaning forever;
 * ZOVA_NO_LOOP_COUNT (-1) when the file has none (play once), for every
 * other picture (a still PNG among them) and for a handle that denotes none.
 * A GIF shown as a still picture by the system's loader or the single-image
 * reader (a file the animated decoder does not take) also answers -1. */
ZOVA_EXPORT int ZOVA_CALL ZOVA_GetLoopCount(HZOVA picture);
/* For a GIF picture composed with ZOVA_LOAD_STANDARD_ANIMATION: the colour
 * that stands for "no pixel" on its frames, one that no image of the file
 * uses (also at the screen's depth), so it can be passed to
 * ZOVA_DrawTransparent. Otherwise ZOVA_NO_TRANSPARENT_COLOUR (0xFFFFFFFF). */
ZOVA_EXPORT COLORREF ZOVA_CALL ZOVA_GetTransparentColour(HZOVA picture);

/* Drawing onto the host's device context. Each returns 0. */
ZOVA_EXPORT int ZOVA_CALL ZOVA_Draw(HDC dc, int destX, int destY, int destWidth, int destHeight, HZOVA picture,
                                    int srcX, int srcY);
ZOVA_EXPORT int ZOVA_CALL ZOVA_DrawFrame(HDC dc, int destX, int destY, int destWidth, int destHeight,
                                         HZOVA picture, int frame, int srcX, int srcY);
ZOVA_EXPORT int ZOVA_CALL ZOVA_DrawStretch(HDC dc, int destX, int destY, int destWidth, int destHeight,
                                           HZOVA picture, int srcX, int srcY, int srcWidth, int srcHeight);
/* transparentColour: 0x00BBGGRR, or ZOVA_TOP_LEFT_COLOUR. */
ZOVA_EXPORT int ZOVA_CALL ZOVA_DrawTransparent(HDC dc, int destX, int destY, int destWidth, int destHeight,
                                               HZOVA picture, int srcX, int srcY, COLORREF transparentColour);

/* Pictures with per-pixel alpha (ZOVA_LOAD_ALPHA) are blended over the
 * destination by every draw above and below: source over, premultiplied. The
 * colour-key argument of the transparent draws is then not used. */

/* Saving the bitmap of frame 0. Each returns 1 when the file was written, else 0. */
ZOVA_EXPORT int ZOVA_CALL ZOVA_SavePicture(HZOVA picture, LPCWSTR fileName);
ZOVA_EXPORT int ZOVA_CALL ZOVA_SaveJpegFile(HZOVA picture, LPCWSTR fileName, int quality);

/* Does nothing and returns 0; kept for hosts that call it. */
ZOVA_EXPORT int ZOVA_CALL ZOVA_RefreshPicture(HZOVA picture);

/* One frame (any index; a still picture's bitmap for every index) as a BMP
   file with a 40-byte BITMAPINFOHEADER that every common reader opens:
   BI_RGB at 24 and 32 bits, BI_BITFIELDS with its three masks after the header
   at 16 bits, a colour table at 1, 4 and 8 bits. 1 when written, else 0 and no
   file is left behind. */
ZOVA_EXPORT int ZOVA_CALL ZOVA_SaveBitmapFile(HZOVA picture, int frame, LPCWSTR fileName);

/* The bitmap ZOVA_GetBitmap gives for the frame, drawn as ZOVA_DrawTransparent
   and ZOVA_DrawStretch draw a picture's bitmap; nothing where it gives none.
   Each returns 0. */
ZOVA_EXPORT int ZOVA_CALL ZOVA_DrawFrameTransparent(HDC dc, int destX, int destY, int destWidth, int destHeight,
                                                    HZOVA picture, int frame, int srcX, int srcY,
                                                    COLORREF transparentColour);
ZOVA_EXPORT int ZOVA_CALL ZOVA_DrawFrameStretch(HDC dc, int destX, int destY, int destWidth, int destHeight,
                                                HZOVA picture, int frame, int srcX, int srcY, int srcWidth,
                                                int srcHeight);

/* 1 when the picture's bitmaps carry per-pixel alpha, 0 when not, -1 for a
   handle that denotes no picture. */
ZOVA_EXPORT int ZOVA_CALL ZOVA_HasAlpha(HZOVA picture);

/* Frame `frame` (0 for a still picture) from the source rectangle,
   stretched to the destination rectangle and blended over it: with the
   picture's per-pixel alpha where it has one, times `opacity` (0 to 255;
   any other value fails with ERROR_INVALID_PARAMETER). 1 when it drew, 0
   when not, with the last error set. */
ZOVA_EXPORT int ZOVA_CALL ZOVA_DrawAlpha(HDC dc, int destX, int destY, int destWidth, int destHeight,
                                         HZOVA picture, int frame, int srcX, int srcY, int srcWidth,
                                         int srcHeight, int opacity);

/* ZOVA_CopyPixels: colour values premultiplied by alpha, as AlphaBlend takes
   them; without it they are straight. */
#define ZOVA_PIXELS_PREMULTIPLIED 0x00000001u

/* Frame `frame`'s (0 for a still picture) width x height pixels into
   `buffer`: the top row first, rows `stride` bytes apart, 4 bytes a pixel in
   the order blue, green, red, alpha. Alpha is 255 for pictures without it,
   whose colours are those GetDIBits gives for the frame's bitmap. `stride`
   must be at least 4 x width and the rows must fit in `bufferSize` bytes;
   nothing is written past the last row's last pixel. 1, or 0 with the last
   error set (ERROR_INVALID_PARAMETER for a bad frame, buffer, stride, size
   or flag; nothing is written then). */
ZOVA_EXPORT int ZOVA_CALL ZOVA_CopyPixels(HZOVA picture, int frame, void* buffer, int stride, DWORD bufferSize,
                                          DWORD flags);

/* Frame `frame` (0 for a still picture) as a PNG file at the library's
   default compression: 8-bit RGB, or RGBA (straight, not premultiplied) when
   the picture has alpha. 1 when the file was written whole, else 0 with the
   last error set and no file left behind. */
ZOVA_EXPORT int ZOVA_CALL ZOVA_SavePngFile(HZOVA picture, int frame, LPCWSTR fileName);

/* The library's own version: (major << 16) | (minor << 8) | patch, as the
   ZOVA_VERSION_* macros of the headers it was built with say. A host built
   with other headers can tell: compare it with ZOVA_VERSION_MAJOR << 16 | ... */
ZOVA_EXPORT DWORD ZOVA_CALL ZOVA_GetVersion(void);

#ifdef __cplusplus
} /* extern "C" */
#endif

#endif /* ZOVA_H */
