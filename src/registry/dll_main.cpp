#include "zova_platform.h"

// The module needs no set-up or tear-down of its own: the picture table is a
// constant-initialised static, released by ordinary static termination.
extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD, LPVOID) { return TRUE; }
