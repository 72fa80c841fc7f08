/* A host of the Windows zip, built by scripts/windows/test-package.sh from the
 * zip's headers and mingw import library alone, as C89, and run under Wine
 * beside the zip's Zova10.dll:
 *   zip_host PICTURE WIDTH HEIGHT
 * - the functions reached through the import library are the DLL's own, and
 *   each is found by LoadLibrary/GetProcAddress by name and by its
 *   ordinal, at the same address;
 * - a picture loads, through the import library and through the addresses
 *   GetProcAddress gives;
 * - the DLL's version resource and ZOVA_GetVersion name the version of
 *   zova.h's macros.
 * Exit status 0 when every check held; each failed check is named. */
#include "zova.h"
#include <windows.h>
#include <stdio.h>
#include <stdlib.h>

/* Ordinal N is entry N - 1. */
static const char* const kNames[] = {
    "HZOVAFromHBITMAP", "ZOVA_Draw", "ZOVA_DrawFrame", "ZOVA_DrawStretch", "ZOVA_DrawTransparent",
    "ZOVA_FreePicture", "ZOVA_GetBitmap", "ZOVA_GetFrameCount", "ZOVA_GetFrameDelayTime",
    "ZOVA_GetPictureFileType", "ZOVA_GetPictureSize", "ZOVA_LoadPictureFile", "ZOVA_LoadPictureResource",
    "ZOVA_RefreshPicture", "ZOVA_SaveJpegFile", "ZOVA_SavePicture", "ZOVA_LoadPictureMemory",
    "ZOVA_LoadPictureFileEx", "ZOVA_GetLoopCount", "ZOVA_GetTransparentColour", "ZOVA_SaveBitmapFile",
    "ZOVA_DrawFrameTransparent", "ZOVA_DrawFrameStretch", "ZOVA_HasAlpha", "ZOVA_DrawAlpha", "ZOVA_CopyPixels",
    "ZOVA_SavePngFile", "ZOVA_GetVersion"};
/* Taken from the table, so a name added there also extends the loop in CheckExports and moves its
   probe past the end. The cast keeps the comparison with the signed index free of mixed signs. */
#define EXPORT_COUNT ((int)(sizeof(kNames) / sizeof(kNames[0])))

/* The types GetProcAddress results are cast to. Their WINAPI must match the DLL's convention, or
   32-bit calls would unbalance the stack. */
typedef HZOVA(WINAPI* LoadPictureFile)(LPCWSTR);
typedef int(WINAPI* GetPictureSize)(HZOVA, SIZE*);
typedef int(WINAPI* FreePicture)(HZOVA);

/* Raised by Check alone; main turns it into the exit status. */
static int failures = 0;

/* Counts a failure and returns, so one run can name several; a caller that cannot go on after one
   has to return by itself. With `about` NULL the colon is dropped too, otherwise a line reads
   "zip_host: no export of the name: ZOVA_Draw". */
static void Check(int held, const char* what, const char* about) {
    if (held) return;
    fprintf(stderr, "zip_host: %s%s%s\n", what, about ? ": " : "", about ? about : "");
    ++failures;
}

/* The first call measures and the second fills. Length -1 counts the terminator, so "a.bmp" needs
   6 units. Gives NULL when the conversion or the allocation fails; the caller frees the result. */
static WCHAR* Wide(const char* text) {
    int units = MultiByteToWideChar(CP_ACP, 0, text, -1, NULL, 0);
    WCHAR* wide = units > 0 ? (WCHAR*)malloc(sizeof(WCHAR) * (size_t)units) : NULL;
    if (wide != NULL) MultiByteToWideChar(CP_ACP, 0, text, -1, wide, units);
    return wide;
}

static void CheckExports(HMODULE module) {
    int i;
    for (i = 0; i < EXPORT_COUNT; ++i) {
        FARPROC byName = GetProcAddress(module, kNames[i]);
        FARPROC byOrdinal = GetProcAddress(module, MAKEINTRESOURCEA(i + 1));
        Check(byName != NULL, "no export of the name", kNames[i]);
        Check(byName == byOrdinal, "the name is not at its ordinal", kNames[i]);
    }
    Check(GetProcAddress(module, MAKEINTRESOURCEA(EXPORT_COUNT + 1)) == NULL, "an export past the last", NULL);
    /* Equal only if the header's dllimport makes the compiler read the address from the import
       table; the address of a local import stub would differ. */
    Check(GetProcAddress(module, "ZOVA_LoadPictureFile") == (FARPROC)&ZOVA_LoadPictureFile,
          "the import library reaches another ZOVA_LoadPictureFile", NULL);
    /* Ordinal 15 is entry 14 of kNames, ZOVA_SaveJpegFile. */
    Check(GetProcAddress(module, MAKEINTRESOURCEA(15)) == (FARPROC)&ZOVA_SaveJpegFile,
          "the import library reaches another ZOVA_SaveJpegFile", NULL);
}

static void CheckLoads(HMODULE module, const WCHAR* picture, int width, int height) {
    /* Ordinal 12 is entry 11 of kNames, ZOVA_LoadPictureFile, and ordinal 6 below is entry 5,
       ZOVA_FreePicture. The size function goes by name, so both kinds of lookup are called and not
       just compared. */
    LoadPictureFile load = (LoadPictureFile)GetProcAddress(module, MAKEINTRESOURCEA(12));
    GetPictureSize sizeOf = (GetPictureSize)GetProcAddress(module, "ZOVA_GetPictureSize");
    FreePicture release = (FreePicture)GetProcAddress(module, MAKEINTRESOURCEA(6));
    SIZE size;
    HZOVA h = ZOVA_LoadPictureFile(picture);
    Check(h > 0, "the picture does not load through the import library", NULL);
    /* Check does not stop after a failed load, and a handle without a picture leaves the record as
       it was, so it must hold known values before the query. */
    size.cx = size.cy = 0;
    ZOVA_GetPictureSize(h, &size);
    Check(size.cx == width && size.cy == height, "the size through the import library is not the one expected", NULL);
    Check(ZOVA_FreePicture(h) == 1, "the picture could not be freed", NULL);
    /* CheckExports runs earlier and has already counted a missing export; returning here only
       avoids a call through a null pointer. */
    if (load == NULL || sizeOf == NULL || release == NULL) return;
    h = load(picture);
    Check(h > 0, "the picture does not load by ordinal", NULL);
    /* Cleared again so that the first picture's size cannot pass for the second's. */
    size.cx = size.cy = 0;
    sizeOf(h, &size);
    Check(size.cx == width && size.cy == height, "the size by name is not the one expected", NULL);
    Check(release(h) == 1, "the picture could not be freed by ordinal", NULL);
}

static void CheckVersionResource(HMODULE module) {
    WCHAR path[MAX_PATH];
    DWORD ignored = 0, size;
    void* data;
    VS_FIXEDFILEINFO* fixed = NULL;
    UINT length = 0;
    /* The path comes from the loaded module, so the resource read belongs to the DLL under test
       and not to another of the same name. */
    GetModuleFileNameW(module, path, MAX_PATH);
    size = GetFileVersionInfoSizeW(path, &ignored);
    Check(size > 0, "Zova10.dll has no version resource", NULL);
    if (size == 0) return;
    data = malloc(size);
    if (data == NULL) return;
    /* The root block "\\" holds the fixed version record. `fixed` points into `data`, so `data` is
       freed only after the checks. */
    if (GetFileVersionInfoW(path, 0, size, data) && VerQueryValueW(data, L"\\", (void**)&fixed, &length) &&
        fixed != NULL) {
        /* MAKELONG takes the low word first, hence minor before major: major 3 and minor 2 give
           0x00030002. The patch number is the high word of the second half, whose low word is not
           compared. */
        Check(fixed->dwFileVersionMS == (DWORD)MAKELONG(ZOVA_VERSION_MINOR, ZOVA_VERSION_MAJOR) &&
                  HIWORD(fixed->dwFileVersionLS) == ZOVA_VERSION_PATCH,
              "the version resource is not the headers' version", NULL);
        Check((fixed->dwFileType & 0xFF) == VFT_DLL, "the version resource does not call it a DLL", NULL);
    } else {
        Check(0, "the version resource cannot be read", NULL);
    }
    free(data);
}

int main(int argc, char** argv) {
    HMODULE module;
    WCHAR* picture;
    /* Status 2 sets a wrong command line apart from a failed check, which gives 1. */
    if (argc != 4) {
        fprintf(stderr, "usage: zip_host PICTURE WIDTH HEIGHT\n");
        return 2;
    }
    module = LoadLibraryW(L"Zova10.dll");
    Check(module != NULL && module == GetModuleHandleW(L"Zova10.dll"),
          "LoadLibraryW gives another module than the one imported", NULL);
    if (module == NULL) return 1;
    picture = Wide(argv[1]);
    CheckExports(module);
    if (picture != NULL) CheckLoads(module, picture, atoi(argv[2]), atoi(argv[3]));
    CheckVersionResource(module);
    /* Packed more tightly than the resource: 3.2.1 gives 0x00030201. Minor and patch have 8 bits
       each, so a value above 255 would run into its neighbour. */
    Check(ZOVA_GetVersion() ==
              (((DWORD)ZOVA_VERSION_MAJOR << 16) | ((DWORD)ZOVA_VERSION_MINOR << 8) | (DWORD)ZOVA_VERSION_PATCH),
          "ZOVA_GetVersion is not the headers' version", NULL);
    free(picture);
    /* Pairs with LoadLibraryW above; the program's own import still holds the DLL. */
    FreeLibrary(module);
    if (failures == 0) printf("zip_host: the DLL's exports, loads and version resource hold\n");
    return failures == 0 ? 0 : 1;
}
