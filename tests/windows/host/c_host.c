/* A host written in C, as a program in any language that calls Windows DLLs
 * would be: it includes zova.h, links Zova10.dll through its import library
 * and calls it with the WINAPI convention. Built as C89 to keep the header
 * usable from old compilers. */
#include "c_host.h"

#include "zova.h"
/* After zova.h, as many hosts include it: zova.h must have left <windows.h>
 * as the host gets it alone, with the parts WIN32_LEAN_AND_MEAN leaves out
 * (the common dialogs here). */
#include <windows.h>

int CHostOpenFileNameSize(void) { return (int)sizeof(OPENFILENAMEW); }

int CHostTypeOf(const wchar_t* fileName) { return ZOVA_GetPictureFileType(fileName); }

int CHostRefresh(void) { return ZOVA_RefreshPicture(0); }

int CHostSizeOfNoPicture(int* width, int* height) {
    SIZE size;
    int packed;
    size.cx = *width;
    size.cy = *height;
    packed = ZOVA_GetPictureSize(0, &size);
    *width = size.cx;
    *height = size.cy;
    return packed;
}

/* Ordinal order. Through dllimport the address of each function is the one
 * the import table holds: the DLL's own. */
void CHostExportAddresses(CHostFunction addresses[CHOST_EXPORT_COUNT]) {
    addresses[0] = (CHostFunction)&HZOVAFromHBITMAP;
    addresses[1] = (CHostFunction)&ZOVA_Draw;
    addresses[2] = (CHostFunction)&ZOVA_DrawFrame;
    addresses[3] = (CHostFunction)&ZOVA_DrawStretch;
    addresses[4] = (CHostFunction)&ZOVA_DrawTransparent;
    addresses[5] = (CHostFunction)&ZOVA_FreePicture;
    addresses[6] = (CHostFunction)&ZOVA_GetBitmap;
    addresses[7] = (CHostFunction)&ZOVA_GetFrameCount;
    addresses[8] = (CHostFunction)&ZOVA_GetFrameDelayTime;
    addresses[9] = (CHostFunction)&ZOVA_GetPictureFileType;
    addresses[10] = (CHostFunction)&ZOVA_GetPictureSize;
    addresses[11] = (CHostFunction)&ZOVA_LoadPictureFile;
    addresses[12] = (CHostFunction)&ZOVA_LoadPictureResource;
    addresses[13] = (CHostFunction)&ZOVA_RefreshPicture;
    addresses[14] = (CHostFunction)&ZOVA_SaveJpegFile;
    addresses[15] = (CHostFunction)&ZOVA_SavePicture;
    addresses[16] = (CHostFunction)&ZOVA_LoadPictureMemory;
    addresses[17] = (CHostFunction)&ZOVA_LoadPictureFileEx;
    addresses[18] = (CHostFunction)&ZOVA_GetLoopCount;
    addresses[19] = (CHostFunction)&ZOVA_GetTransparentColour;
    addresses[20] = (CHostFunction)&ZOVA_SaveBitmapFile;
    addresses[21] = (CHostFunction)&ZOVA_DrawFrameTransparent;
    addresses[22] = (CHostFunction)&ZOVA_DrawFrameStretch;
    addresses[23] = (CHostFunction)&ZOVA_HasAlpha;
    addresses[24] = (CHostFunction)&ZOVA_DrawAlpha;
    addresses[25] = (CHostFunction)&ZOVA_CopyPixels;
    addresses[26] = (CHostFunction)&ZOVA_SavePngFile;
    addresses[27] = (CHostFunction)&ZOVA_GetVersion;
}

int CHostLoopCountOfNoPicture(void) { return ZOVA_GetLoopCount(0); }

int CHostMemoryLoadOfNothing(void) {
    static const unsigned char notAPicture[4] = {'P', 'N', 'G', 0};
    return ZOVA_LoadPictureMemory(notAPicture, 4, 0) + ZOVA_LoadPictureMemory(0, 4, ZOVA_LOAD_STANDARD_ANIMATION) +
           ZOVA_LoadPictureFileEx(L"x.png", 0);
}
