/* The C host's functions, callable from the C++ tests. */
#ifndef ZOVA_TESTS_WINDOWS_C_HOST_H
#define ZOVA_TESTS_WINDOWS_C_HOST_H

#include <wchar.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Any function's address, as C converts function pointers among themselves. */
typedef void (*CHostFunction)(void);

int CHostTypeOf(const wchar_t* fileName);
int CHostRefresh(void);
/* Calls ZOVA_GetPictureSize for handle 0 with the given size record. */
int CHostSizeOfNoPicture(int* width, int* height);
/* How many functions Zova10.dll exports, at ordinals 1 to this. */
#define CHOST_EXPORT_COUNT 28
void CHostExportAddresses(CHostFunction addresses[CHOST_EXPORT_COUNT]);
/* ZOVA_GetLoopCount for handle 0. */
int CHostLoopCountOfNoPicture(void);
/* sizeof(OPENFILENAMEW), which <windows.h> declares unless the host asked
 * for WIN32_LEAN_AND_MEAN. */
int CHostOpenFileNameSize(void);
/* The sum of three loads that make no picture: 0. */
int CHostMemoryLoadOfNothing(void);

#ifdef __cplusplus
}
#endif

#endif
