#include "zova_platform.h"

// The module needs no set-up or tear-down of its own: the picture table is a
// static made on first use and released by ordinary static termination.
extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD, LPVOID) { return TRUE; }
