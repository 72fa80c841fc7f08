/* The portable raster layer: the Windows API names that Zova10 and its hosts use,
 * for systems that have no Windows headers.
 *
 * Types keep the sizes and layouts they have on Windows for the same pointer
 * width: LONG and DWORD are 32 bits, WCHAR is a 16-bit UTF-16 unit (char16_t, so
 * names are written u"..."; uint16_t before C++11), records are laid out
 * field for field. It compiles as C89 and later, and as C++98 and later.
 *
 * The functions are implemented by our raster layer, built into libZova10.so, our own software
 * implementation written from the documented behaviour of GDI, USER and KERNEL.
 * Only what the library relies on is here, and the helpers its hosts use next to it.
 */
#ifndef ZOVA_PORTABLE_WINDOWS_API_H
#define ZOVA_PORTABLE_WINDOWS_API_H

#include <stddef.h>
#include <stdint.h>
#include <stdio.h>
#include <string.h>
#ifndef __cplusplus
#include <uchar.h>
#endif

#if defined(ZOVA_BUILDING_PLATFORM)
/* Takes effect with a build that hides symbols by default: an entry point without this mark would
   then not be found in the shared library. Callers need no matching import mark. */
#  define ZOVA_PLATFORM_API __attribute__((visibility("default")))
#else
#  define ZOVA_PLATFORM_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* ---- calling conventions: one convention on this platform ---- */
#define WINAPI
#define APIENTRY
#define CALLBACK
#define STDMETHODCALLTYPE
/* Gives only the return type and no linkage, so a function written with it has C linkage only
   inside an extern "C" block. */
#define STDAPI HRESULT

/* ---- scalar types ---- */
typedef uint8_t BYTE;
typedef uint16_t WORD;
typedef uint32_t DWORD;
typedef int32_t LONG;
typedef uint32_t ULONG;
typedef int16_t SHORT;
typedef uint16_t USHORT;
typedef int32_t INT;
typedef uint32_t UINT;
typedef int32_t BOOL;
typedef char CHAR;
#if defined(__cplusplus) && __cplusplus < 201103L
/* C++98 and C++03 have no char16_t: the same 16-bit unit under its old name. */
typedef uint16_t WCHAR;
#else
typedef char16_t WCHAR;
#endif
typedef intptr_t INT_PTR;
typedef uintptr_t UINT_PTR;
typedef intptr_t LONG_PTR;
typedef uintptr_t ULONG_PTR;
typedef uintptr_t DWORD_PTR;
typedef size_t SIZE_T;
/* Signed, because failure is the top bit: SUCCEEDED and FAILED below test nothing but the sign. */
typedef LONG HRESULT;
typedef DWORD COLORREF;
typedef DWORD LCID;
typedef DWORD LCTYPE;
typedef LONG_PTR LPARAM;
typedef UINT_PTR WPARAM;

typedef void* LPVOID;
typedef const void* LPCVOID;
typedef BYTE* LPBYTE;
typedef DWORD* LPDWORD;
typedef LONG* LPLONG;
typedef BOOL* LPBOOL;
typedef CHAR* LPSTR;
typedef const CHAR* LPCSTR;
typedef const CHAR* LPCCH;
typedef WCHAR* LPWSTR;
typedef const WCHAR* LPCWSTR;
typedef const WCHAR* LPCWCH;
typedef WCHAR* LPOLESTR;
typedef const WCHAR* LPCOLESTR;
typedef COLORREF* LPCOLORREF;

#define TRUE 1
#define FALSE 0

/* ---- handles: distinct pointer types, as with STRICT ---- */
typedef void* HANDLE;
/* Being void*, it accepts a typed GDI handle without a cast, but in C++ the result of SelectObject
   has to be cast back to its own type. */
typedef void* HGDIOBJ;
/* HDC becomes a pointer to struct HDC__ and HBITMAP one to struct HBITMAP__, so passing one for
   the other does not compile. The member only completes the struct; a handle is a value to pass
   around, not to dereference. */
#define ZOVA_DECLARE_HANDLE(name) struct name##__ { int unused; }; typedef struct name##__* name
ZOVA_DECLARE_HANDLE(HDC);
ZOVA_DECLARE_HANDLE(HBITMAP);
ZOVA_DECLARE_HANDLE(HBRUSH);
ZOVA_DECLARE_HANDLE(HPALETTE);
ZOVA_DECLARE_HANDLE(HWND);
ZOVA_DECLARE_HANDLE(HINSTANCE);
#undef ZOVA_DECLARE_HANDLE
typedef HINSTANCE HMODULE;
/* A placeholder signature: cast the pointer to the function's real type before calling through it. */
typedef INT_PTR (*FARPROC)(void);

/* CreateFileW reports failure with this value, whose bits are all set, so a test against null does
   not catch a failed open. */
#define INVALID_HANDLE_VALUE ((HANDLE)(LONG_PTR)-1)

/* ---- records ---- */
typedef struct tagSIZE { LONG cx; LONG cy; } SIZE, *PSIZE, *LPSIZE;
typedef struct tagPOINT { LONG x; LONG y; } POINT, *PPOINT, *LPPOINT;
/* The right and bottom edges lie outside the rectangle: {10, 20, 30, 50} covers 20 by 30 pixels. */
typedef struct tagRECT { LONG left; LONG top; LONG right; LONG bottom; } RECT, *PRECT, *LPRECT;
typedef const RECT* LPCRECT;

typedef struct tagBITMAP {
    LONG bmType;
    LONG bmWidth;
    LONG bmHeight;
    /* Distance in bytes from one row to the next, padding included. Step through rows by this, not
       by width times pixel size. */
    LONG bmWidthBytes;
    WORD bmPlanes;
    WORD bmBitsPixel;
    /* With 64-bit pointers this sits at offset 24, after four bytes of padding, and the record
       takes 32 bytes. */
    LPVOID bmBits;
} BITMAP, *PBITMAP, *LPBITMAP;

/* Blue comes first in memory, whereas COLORREF keeps red in its lowest byte, so copying one
   straight into the other swaps red and blue. */
typedef struct tagRGBQUAD {
    BYTE rgbBlue;
    BYTE rgbGreen;
    BYTE rgbRed;
    BYTE rgbReserved;
} RGBQUAD, *LPRGBQUAD;

typedef struct tagBITMAPINFOHEADER {
    /* The caller sets this to 40, the size of this header. Readers use it to tell header versions
       apart and to find what follows the header. */
    DWORD biSize;
    LONG biWidth;
    /* Positive means the rows are stored bottom-up, negative top-down. The row count is the
       absolute value, so size calculations must drop the sign. */
    LONG biHeight;
    WORD biPlanes;
    /* Together with biWidth this fixes the row size, rounded up to four bytes: 5 pixels of 24 bits
       are 120 bits, which take 16 bytes rather than 15. */
    WORD biBitCount;
    DWORD biCompression;
    /* May be zero for BI_RGB, where the size follows from the dimensions; run-length data needs
       the real count. */
    DWORD biSizeImage;
    LONG biXPelsPerMeter;
    LONG biYPelsPerMeter;
    /* Zero stands for the full table at depths up to 8 bits: an 8-bit bitmap then has 256 entries,
       or 1024 bytes. */
    DWORD biClrUsed;
    DWORD biClrImportant;
} BITMAPINFOHEADER, *PBITMAPINFOHEADER, *LPBITMAPINFOHEADER;

typedef struct tagBITMAPINFO {
    BITMAPINFOHEADER bmiHeader;
    /* Declared with one entry but used as a table of varying length, so sizeof(BITMAPINFO), 44
       bytes, is too small for most palettes. A 256-colour bitmap needs 40 + 1024 = 1064 bytes. */
    RGBQUAD bmiColors[1];
} BITMAPINFO, *PBITMAPINFO, *LPBITMAPINFO;

#pragma pack(push, 2)
/* The two-byte packing keeps bfSize at offset 2 and the record at 14 bytes, as in a .bmp file.
   Natural alignment would insert two bytes after bfType and make it 16. */
typedef struct tagBITMAPFILEHEADER {
    WORD bfType;
    DWORD bfSize;
    WORD bfReserved1;
    WORD bfReserved2;
    /* Counted from the start of this file header, not from the info header after it. */
    DWORD bfOffBits;
} BITMAPFILEHEADER, *PBITMAPFILEHEADER, *LPBITMAPFILEHEADER;
#pragma pack(pop)

typedef struct _OSVERSIONINFOW {
    /* The caller fills this with the size of the record before calling GetVersionExW. */
    DWORD dwOSVersionInfoSize;
    DWORD dwMajorVersion;
    DWORD dwMinorVersion;
    DWORD dwBuildNumber;
    DWORD dwPlatformId;
    WCHAR szCSDVersion[128];
} OSVERSIONINFOW, *POSVERSIONINFOW, *LPOSVERSIONINFOW;

typedef struct _SECURITY_ATTRIBUTES {
    DWORD nLength;
    LPVOID lpSecurityDescriptor;
    BOOL bInheritHandle;
} SECURITY_ATTRIBUTES, *LPSECURITY_ATTRIBUTES;

typedef struct _OVERLAPPED {
    ULONG_PTR Internal;
    ULONG_PTR InternalHigh;
    DWORD Offset;
    DWORD OffsetHigh;
    HANDLE hEvent;
} OVERLAPPED, *LPOVERLAPPED;

typedef struct _GUID {
    DWORD Data1;
    WORD Data2;
    WORD Data3;
    BYTE Data4[8];
} GUID, IID, CLSID;
#ifdef __cplusplus
typedef const IID& REFIID;
#else
typedef const IID* REFIID;
#endif

/* ---- words and memory, as <windows.h> has them ----
 * LOWORD and HIWORD unpack ZOVA_GetPictureSize's width and height. */
#define LOBYTE(w) ((BYTE)(((DWORD_PTR)(w)) & 0xff))
#define HIBYTE(w) ((BYTE)((((DWORD_PTR)(w)) >> 8) & 0xff))
#define LOWORD(l) ((WORD)(((DWORD_PTR)(l)) & 0xffff))
#define HIWORD(l) ((WORD)((((DWORD_PTR)(l)) >> 16) & 0xffff))
#define MAKEWORD(low, high) ((WORD)(((BYTE)(((DWORD_PTR)(low)) & 0xff)) | ((WORD)((BYTE)(((DWORD_PTR)(high)) & 0xff))) << 8))
#define MAKELONG(low, high) ((LONG)(((WORD)(((DWORD_PTR)(low)) & 0xffff)) | ((DWORD)((WORD)(((DWORD_PTR)(high)) & 0xffff))) << 16))
#define ZeroMemory(destination, length) memset((destination), 0, (length))
#define FillMemory(destination, length, fill) memset((destination), (fill), (length))
#define CopyMemory(destination, source, length) memcpy((destination), (source), (length))
#define MoveMemory(destination, source, length) memmove((destination), (source), (length))

/* ---- colours ---- */
#define RGB(r, g, b) ((COLORREF)(((BYTE)(r)) | ((WORD)((BYTE)(g)) << 8) | (((DWORD)(BYTE)(b)) << 16)))
#define GetRValue(c) ((BYTE)(c))
#define GetGValue(c) ((BYTE)(((WORD)(c)) >> 8))
#define GetBValue(c) ((BYTE)((c) >> 16))
#define CLR_INVALID 0xFFFFFFFF

/* ---- raster operations ---- */
#define SRCCOPY 0x00CC0020
#define SRCPAINT 0x00EE0086
#define SRCAND 0x008800C6
#define SRCINVERT 0x00660046
#define NOTSRCCOPY 0x00330008
#define SRCERASE 0x00440328
#define NOTSRCERASE 0x001100A6
#define MERGEPAINT 0x00BB0226
#define BLACKNESS 0x00000042
#define WHITENESS 0x00FF0062

/* ---- stretch modes ---- */
#define BLACKONWHITE 1
#define WHITEONBLACK 2
#define COLORONCOLOR 3
#define HALFTONE 4
#define STRETCH_ANDSCANS 1
#define STRETCH_ORSCANS 2
#define STRETCH_DELETESCANS 3
#define STRETCH_HALFTONE 4

/* ---- device-independent bitmaps ---- */
#define BI_RGB 0
#define BI_RLE8 1
#define BI_RLE4 2
#define BI_BITFIELDS 3
#define DIB_RGB_COLORS 0
#define DIB_PAL_COLORS 1
#define CBM_INIT 0x04

/* ---- images ---- */
#define IMAGE_BITMAP 0
#define LR_DEFAULTCOLOR 0x0000
#define LR_MONOCHROME 0x0001
#define LR_COPYDELETEORG 0x0008
#define LR_LOADFROMFILE 0x0010
#define LR_CREATEDIBSECTION 0x2000
#define MAKEINTRESOURCEW(i) ((LPWSTR)((ULONG_PTR)((WORD)(i))))
#define IS_INTRESOURCE(r) ((((ULONG_PTR)(r)) >> 16) == 0)

/* ---- device capabilities ---- */
#define HORZRES 8
#define VERTRES 10
#define BITSPIXEL 12
#define PLANES 14
#define LOGPIXELSX 88
#define LOGPIXELSY 90

/* ---- object counts ---- */
#define GR_GDIOBJECTS 0
#define GR_USEROBJECTS 1

/* ---- files ---- */
#define GENERIC_READ 0x80000000u
#define GENERIC_WRITE 0x40000000u
#define FILE_SHARE_READ 0x00000001
#define FILE_SHARE_WRITE 0x00000002
#define FILE_SHARE_DELETE 0x00000004
#define CREATE_NEW 1
#define CREATE_ALWAYS 2
#define OPEN_EXISTING 3
#define OPEN_ALWAYS 4
#define TRUNCATE_EXISTING 5
#define FILE_ATTRIBUTE_READONLY 0x00000001
#define FILE_ATTRIBUTE_DIRECTORY 0x00000010
#define FILE_ATTRIBUTE_ARCHIVE 0x00000020
#define FILE_ATTRIBUTE_NORMAL 0x00000080
#define FILE_FLAG_SEQUENTIAL_SCAN 0x08000000
#define INVALID_FILE_SIZE ((DWORD)0xFFFFFFFF)
#define INVALID_FILE_ATTRIBUTES ((DWORD)0xFFFFFFFF)
#define MOVEFILE_REPLACE_EXISTING 0x00000001
#define MOVEFILE_WRITE_THROUGH 0x00000008

/* ---- error codes (GetLastError) ---- */
#define ERROR_SUCCESS 0
#define ERROR_FILE_NOT_FOUND 2
#define ERROR_PATH_NOT_FOUND 3
#define ERROR_ACCESS_DENIED 5
#define ERROR_INVALID_HANDLE 6
#define ERROR_NOT_ENOUGH_MEMORY 8
#define ERROR_INVALID_DATA 13
#define ERROR_NOT_SUPPORTED 50
#define ERROR_NO_SYSTEM_RESOURCES 1450
#define ERROR_INVALID_PARAMETER 87
#define ERROR_INSUFFICIENT_BUFFER 122
#define ERROR_NO_UNICODE_TRANSLATION 1113
#define ERROR_TOO_MANY_OPEN_FILES 4
#define ERROR_NOT_SAME_DEVICE 17
#define ERROR_GEN_FAILURE 31
#define ERROR_FILE_EXISTS 80
#define ERROR_DISK_FULL 112
#define ERROR_INVALID_NAME 123
#define ERROR_MOD_NOT_FOUND 126
#define ERROR_PROC_NOT_FOUND 127
#define ERROR_ALREADY_EXISTS 183
#define ERROR_FILENAME_EXCED_RANGE 206
#define ERROR_INVALID_FLAGS 1004
#define ERROR_OUTOFMEMORY 14
#define ERROR_WRITE_PROTECT 19
#define ERROR_SHARING_VIOLATION 32
#define ERROR_HANDLE_DISK_FULL 39
#define ERROR_FILE_INVALID 1006
#define ERROR_RESOURCE_DATA_NOT_FOUND 1812
#define ERROR_RESOURCE_TYPE_NOT_FOUND 1813
#define ERROR_RESOURCE_NAME_NOT_FOUND 1814

/* ---- character conversion ---- */
#define CP_ACP 0
#define CP_OEMCP 1
#define CP_THREAD_ACP 3
#define CP_UTF8 65001
/* The conversions accept this for single-byte pages, where it changes nothing, and reject it for
   UTF-8 with ERROR_INVALID_FLAGS. */
#define WC_NO_BEST_FIT_CHARS 0x00000400
#define MB_ERR_INVALID_CHARS 0x00000008
#define MB_PRECOMPOSED 0x00000001
/* UTF-8 only: an unpaired surrogate fails the call instead of becoming the replacement character. */
#define WC_ERR_INVALID_CHARS 0x00000080
#define CP_MACCP 2
#define LOCALE_USER_DEFAULT 0x0400
#define LOCALE_SYSTEM_DEFAULT 0x0800
#define LOCALE_NOUSEROVERRIDE 0x80000000u
#define LOCALE_IDEFAULTANSICODEPAGE 0x00001004
#define VER_PLATFORM_WIN32s 0
#define VER_PLATFORM_WIN32_WINDOWS 1
#define VER_PLATFORM_WIN32_NT 2

/* ---- module entry ---- */
#define DLL_PROCESS_DETACH 0
#define DLL_PROCESS_ATTACH 1
#define DLL_THREAD_ATTACH 2
#define DLL_THREAD_DETACH 3

/* ---- COM results ---- */
#define S_OK ((HRESULT)0)
#define E_FAIL ((HRESULT)0x80004005)
#define E_NOINTERFACE ((HRESULT)0x80004002)
#define E_POINTER ((HRESULT)0x80004003)
#define E_INVALIDARG ((HRESULT)0x80070057)
#define E_OUTOFMEMORY ((HRESULT)0x8007000E)
#define CTL_E_PATHFILEACCESSERROR ((HRESULT)0x800A004B)
#define CTL_E_INVALIDPICTURE ((HRESULT)0x800A01E1)
/* Counts as success for SUCCEEDED, so code that needs a plain yes has to compare with S_OK. */
#define S_FALSE ((HRESULT)1)
#define E_NOTIMPL ((HRESULT)0x80004001)
#define STG_E_INVALIDFUNCTION ((HRESULT)0x80030001)
#define STG_E_INVALIDPOINTER ((HRESULT)0x80030009)
#define STG_E_ACCESSDENIED ((HRESULT)0x80030005)
#define SUCCEEDED(hr) (((HRESULT)(hr)) >= 0)
#define FAILED(hr) (((HRESULT)(hr)) < 0)

/* ==== USER: device contexts of the screen ==== */
ZOVA_PLATFORM_API HDC WINAPI GetDC(HWND window);
/* Pairs with GetDC; contexts from CreateCompatibleDC go to DeleteDC instead. */
ZOVA_PLATFORM_API int WINAPI ReleaseDC(HWND window, HDC dc);
ZOVA_PLATFORM_API DWORD WINAPI GetGuiResources(HANDLE process, DWORD flags);

/* ==== GDI: device contexts ==== */
ZOVA_PLATFORM_API HDC WINAPI CreateCompatibleDC(HDC dc);
ZOVA_PLATFORM_API BOOL WINAPI DeleteDC(HDC dc);
/* Returns the object that was selected before. Keep it and select it back before deleting the new
   object or the context. */
ZOVA_PLATFORM_API HGDIOBJ WINAPI SelectObject(HDC dc, HGDIOBJ object);
ZOVA_PLATFORM_API HGDIOBJ WINAPI GetCurrentObject(HDC dc, UINT type);
ZOVA_PLATFORM_API BOOL WINAPI DeleteObject(HGDIOBJ object);
ZOVA_PLATFORM_API int WINAPI GetObjectW(HANDLE object, int size, LPVOID buffer);
ZOVA_PLATFORM_API int WINAPI GetDeviceCaps(HDC dc, int index);
ZOVA_PLATFORM_API COLORREF WINAPI SetBkColor(HDC dc, COLORREF colour);
ZOVA_PLATFORM_API COLORREF WINAPI GetBkColor(HDC dc);
ZOVA_PLATFORM_API COLORREF WINAPI SetTextColor(HDC dc, COLORREF colour);
ZOVA_PLATFORM_API COLORREF WINAPI GetTextColor(HDC dc);
ZOVA_PLATFORM_API int WINAPI SetStretchBltMode(HDC dc, int mode);
ZOVA_PLATFORM_API int WINAPI GetStretchBltMode(HDC dc);
ZOVA_PLATFORM_API BOOL WINAPI GdiFlush(void);

#define OBJ_PEN 1
#define OBJ_BRUSH 2
#define OBJ_DC 3
#define OBJ_BITMAP 7
#define OBJ_MEMDC 10
ZOVA_PLATFORM_API DWORD WINAPI GetObjectType(HGDIOBJ object);

/* ==== GDI: bitmaps ==== */
ZOVA_PLATFORM_API HBITMAP WINAPI CreateCompatibleBitmap(HDC dc, int width, int height);
/* Rows of the initial bits are padded to 16 bits, not to 32 as in a DIB: 9 monochrome pixels take
   2 bytes here and 4 there. */
ZOVA_PLATFORM_API HBITMAP WINAPI CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits);
/* The pixel memory returned through bits belongs to the bitmap and goes away with DeleteObject. */
ZOVA_PLATFORM_API HBITMAP WINAPI CreateDIBSection(HDC dc, const BITMAPINFO* info, UINT usage, void** bits,
                                                  HANDLE section, DWORD offset);
ZOVA_PLATFORM_API HBITMAP WINAPI CreateDIBitmap(HDC dc, const BITMAPINFOHEADER* header, DWORD init, const void* bits,
                                                const BITMAPINFO* info, UINT usage);
/* With null bits it only describes the bitmap in info, whose biSize must already be set. The
   bitmap must not be selected into a device context during the call. */
ZOVA_PLATFORM_API int WINAPI GetDIBits(HDC dc, HBITMAP bitmap, UINT firstLine, UINT lines, LPVOID bits,
                                       LPBITMAPINFO info, UINT usage);
ZOVA_PLATFORM_API int WINAPI SetDIBits(HDC dc, HBITMAP bitmap, UINT firstLine, UINT lines, const void* bits,
                                       const BITMAPINFO* info, UINT usage);
ZOVA_PLATFORM_API HANDLE WINAPI CopyImage(HANDLE image, UINT type, int width, int height, UINT flags);
ZOVA_PLATFORM_API COLORREF WINAPI GetPixel(HDC dc, int x, int y);
ZOVA_PLATFORM_API COLORREF WINAPI SetPixel(HDC dc, int x, int y, COLORREF colour);

/* ==== GDI: transfers and fills ==== */
ZOVA_PLATFORM_API BOOL WINAPI BitBlt(HDC dest, int x, int y, int width, int height, HDC src, int srcX, int srcY,
                                     DWORD rop);
ZOVA_PLATFORM_API BOOL WINAPI StretchBlt(HDC dest, int x, int y, int width, int height, HDC src, int srcX, int srcY,
                                         int srcWidth, int srcHeight, DWORD rop);
/* AlphaBlend: the source (premultiplied when AC_SRC_ALPHA) over the destination. */
typedef struct _BLENDFUNCTION {
    BYTE BlendOp;
    BYTE BlendFlags;
    BYTE SourceConstantAlpha;
    BYTE AlphaFormat;
} BLENDFUNCTION, *PBLENDFUNCTION;
#define AC_SRC_OVER 0x00
#define AC_SRC_ALPHA 0x01
ZOVA_PLATFORM_API BOOL WINAPI AlphaBlend(HDC dest, int x, int y, int width, int height, HDC src, int srcX, int srcY,
                                         int srcWidth, int srcHeight, BLENDFUNCTION blend);
ZOVA_PLATFORM_API HBRUSH WINAPI CreateSolidBrush(COLORREF colour);
ZOVA_PLATFORM_API int WINAPI FillRect(HDC dc, const RECT* rect, HBRUSH brush);

/* ==== USER: images from files and resources ==== */
ZOVA_PLATFORM_API HANDLE WINAPI LoadImageW(HINSTANCE instance, LPCWSTR name, UINT type, int width, int height,
                                           UINT flags);
ZOVA_PLATFORM_API HBITMAP WINAPI LoadBitmapW(HINSTANCE instance, LPCWSTR name);

/* ==== KERNEL: processes, modules, errors ==== */
ZOVA_PLATFORM_API HANDLE WINAPI GetCurrentProcess(void);
ZOVA_PLATFORM_API HMODULE WINAPI GetModuleHandleW(LPCWSTR moduleName);
ZOVA_PLATFORM_API HMODULE WINAPI LoadLibraryW(LPCWSTR fileName);
ZOVA_PLATFORM_API FARPROC WINAPI GetProcAddress(HMODULE module, LPCSTR procName);
ZOVA_PLATFORM_API BOOL WINAPI FreeLibrary(HMODULE module);
ZOVA_PLATFORM_API DWORD WINAPI GetLastError(void);
ZOVA_PLATFORM_API void WINAPI SetLastError(DWORD error);
ZOVA_PLATFORM_API BOOL WINAPI GetVersionExW(LPOSVERSIONINFOW info);
/* Multiplies in 64 bits and rounds to nearest, so MulDiv(5, 1, 2) is 3; a zero denominator gives
   -1. */
ZOVA_PLATFORM_API int WINAPI MulDiv(int number, int numerator, int denominator);
ZOVA_PLATFORM_API LONG WINAPI InterlockedExchange(LONG volatile* target, LONG value);

/* ==== KERNEL: files ==== */
ZOVA_PLATFORM_API HANDLE WINAPI CreateFileW(LPCWSTR name, DWORD access, DWORD shareMode,
                                            LPSECURITY_ATTRIBUTES security, DWORD disposition, DWORD flags,
                                            HANDLE templateFile);
ZOVA_PLATFORM_API BOOL WINAPI ReadFile(HANDLE file, LPVOID buffer, DWORD bytesToRead, LPDWORD bytesRead,
                                       LPOVERLAPPED overlapped);
ZOVA_PLATFORM_API BOOL WINAPI WriteFile(HANDLE file, LPCVOID buffer, DWORD bytesToWrite, LPDWORD bytesWritten,
                                        LPOVERLAPPED overlapped);
ZOVA_PLATFORM_API DWORD WINAPI GetFileSize(HANDLE file, LPDWORD sizeHigh);
ZOVA_PLATFORM_API BOOL WINAPI FlushFileBuffers(HANDLE file);
ZOVA_PLATFORM_API BOOL WINAPI CloseHandle(HANDLE object);
ZOVA_PLATFORM_API BOOL WINAPI DeleteFileW(LPCWSTR name);
ZOVA_PLATFORM_API BOOL WINAPI MoveFileExW(LPCWSTR existingName, LPCWSTR newName, DWORD flags);
ZOVA_PLATFORM_API DWORD WINAPI GetFileAttributesW(LPCWSTR name);

/* ==== C runtime: a buffered stream opened by a UTF-16 name ("rb", "wb", ...) ==== */
ZOVA_PLATFORM_API FILE* _wfopen(const WCHAR* name, const WCHAR* mode);

/* ==== KERNEL: characters and locales ==== */
ZOVA_PLATFORM_API int WINAPI WideCharToMultiByte(UINT codePage, DWORD flags, LPCWCH wide, int wideLength,
                                                 LPSTR narrow, int narrowSize, LPCCH defaultChar,
                                                 LPBOOL usedDefaultChar);
ZOVA_PLATFORM_API int WINAPI MultiByteToWideChar(UINT codePage, DWORD flags, LPCCH narrow, int narrowLength,
                                                 LPWSTR wide, int wideSize);
ZOVA_PLATFORM_API UINT WINAPI GetACP(void);
ZOVA_PLATFORM_API LCID WINAPI GetThreadLocale(void);
ZOVA_PLATFORM_API int WINAPI GetLocaleInfoA(LCID locale, LCTYPE type, LPSTR data, int size);

/* ==== The generic names ====
 * A Windows program built with UNICODE calls GetObject and gets GetObjectW;
 * this layer has the wide functions only, so the generic names are theirs. */
#define GetObject GetObjectW
#define LoadImage LoadImageW
#define LoadBitmap LoadBitmapW
#define GetModuleHandle GetModuleHandleW
#define LoadLibrary LoadLibraryW
#define GetVersionEx GetVersionExW
#define CreateFile CreateFileW
#define DeleteFile DeleteFileW
#define MoveFileEx MoveFileExW
#define MAKEINTRESOURCE MAKEINTRESOURCEW
typedef OSVERSIONINFOW OSVERSIONINFO;

/* ==== Layer extension: bitmap resources of a module ====
 * A module here has no resource section. A program registers the bitmaps it
 * would carry as resources: the module (GetModuleHandleW(NULL) for the program
 * itself), a name string or an integer identifier (MAKEINTRESOURCEW), and the
 * bytes as a resource stores a bitmap (a packed DIB: header, colour table,
 * pixels; no file header). The bytes are copied. Returns FALSE when they are
 * not a bitmap the layer can read. */
ZOVA_PLATFORM_API BOOL WINAPI ZovaRegisterBitmapResource(HMODULE module, LPCWSTR name, const void* bytes, DWORD size);

/* ==== OLE: interface identifiers ==== */
ZOVA_PLATFORM_API extern const IID IID_IUnknown;
ZOVA_PLATFORM_API extern const IID IID_IPicture;

#ifdef __cplusplus
} /* extern "C" */
#endif

/* ==== OLE Automation picture objects ====
 * "OLEAUT32.DLL" is built into the layer: LoadLibraryW on that name and
 * GetProcAddress(..., "OleLoadPicturePath") and (..., "OleLoadPicture") give
 * the layer's picture loaders, from a file and from a stream. */
typedef UINT OLE_HANDLE;
/* Units of 0.01 mm, 2540 to the inch: at 96 pixels per inch, 2540 units are 96 pixels. */
typedef LONG OLE_XSIZE_HIMETRIC;
typedef LONG OLE_YSIZE_HIMETRIC;
typedef DWORD OLE_COLOR;

#ifdef __cplusplus
/* The first methods of IUnknown and IPicture, in their vtable order. */
struct IUnknown {
    /* A successful call adds a reference that the caller must Release. */
    virtual HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) = 0;
    virtual ULONG STDMETHODCALLTYPE AddRef() = 0;
    virtual ULONG STDMETHODCALLTYPE Release() = 0;
};
typedef IUnknown* LPUNKNOWN;

struct IPicture : public IUnknown {
    /* OLE_HANDLE has 32 bits, so a wider handle value would lose its upper half here. */
    virtual HRESULT STDMETHODCALLTYPE get_Handle(OLE_HANDLE* handle) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_hPal(OLE_HANDLE* palette) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Type(SHORT* type) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Width(OLE_XSIZE_HIMETRIC* width) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Height(OLE_YSIZE_HIMETRIC* height) = 0;
};
typedef IPicture* LPPICTURE;

/* Streams, as OleLoadPicture reads a picture from one. */
typedef int64_t LONGLONG;
typedef uint64_t ULONGLONG;
typedef union _LARGE_INTEGER {
    struct {
        DWORD LowPart;
        /* Signed, unlike in ULARGE_INTEGER, so that Seek can move backwards. LowPart comes first
           to overlay the low half of QuadPart on little-endian machines. */
        LONG HighPart;
    } u;
    LONGLONG QuadPart;
} LARGE_INTEGER;
typedef union _ULARGE_INTEGER {
    struct {
        DWORD LowPart;
        DWORD HighPart;
    } u;
    ULONGLONG QuadPart;
} ULARGE_INTEGER;
typedef struct _FILETIME {
    DWORD dwLowDateTime;
    DWORD dwHighDateTime;
} FILETIME;
typedef struct tagSTATSTG {
    /* Stat allocates this name and the caller frees it; STATFLAG_NONAME avoids the allocation. */
    LPOLESTR pwcsName;
    DWORD type;
    ULARGE_INTEGER cbSize;
    FILETIME mtime;
    FILETIME ctime;
    FILETIME atime;
    DWORD grfMode;
    DWORD grfLocksSupported;
    CLSID clsid;
    DWORD grfStateBits;
    DWORD reserved;
} STATSTG;
#define STREAM_SEEK_SET 0
#define STREAM_SEEK_CUR 1
#define STREAM_SEEK_END 2
#define STGTY_STREAM 2
#define STATFLAG_DEFAULT 0
#define STATFLAG_NONAME 1
#define STGM_READ 0

struct ISequentialStream : public IUnknown {
    /* May deliver fewer bytes than asked for, so rely on the count in read. */
    virtual HRESULT STDMETHODCALLTYPE Read(void* buffer, ULONG count, ULONG* read) = 0;
    virtual HRESULT STDMETHODCALLTYPE Write(const void* buffer, ULONG count, ULONG* written) = 0;
};

struct IStream : public ISequentialStream {
    virtual HRESULT STDMETHODCALLTYPE Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* newPosition) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetSize(ULARGE_INTEGER newSize) = 0;
    virtual HRESULT STDMETHODCALLTYPE CopyTo(IStream* target, ULARGE_INTEGER count, ULARGE_INTEGER* read,
                                             ULARGE_INTEGER* written) = 0;
    virtual HRESULT STDMETHODCALLTYPE Commit(DWORD flags) = 0;
    virtual HRESULT STDMETHODCALLTYPE Revert() = 0;
    virtual HRESULT STDMETHODCALLTYPE LockRegion(ULARGE_INTEGER offset, ULARGE_INTEGER count, DWORD lockType) = 0;
    virtual HRESULT STDMETHODCALLTYPE UnlockRegion(ULARGE_INTEGER offset, ULARGE_INTEGER count, DWORD lockType) = 0;
    virtual HRESULT STDMETHODCALLTYPE Stat(STATSTG* status, DWORD flags) = 0;
    virtual HRESULT STDMETHODCALLTYPE Clone(IStream** copy) = 0;
};
typedef IStream* LPSTREAM;

/* Negative, which is why get_Type reports through a signed SHORT. */
#define PICTYPE_UNINITIALIZED (-1)
#define PICTYPE_NONE 0
#define PICTYPE_BITMAP 1
#endif

#endif /* ZOVA_PORTABLE_WINDOWS_API_H */
