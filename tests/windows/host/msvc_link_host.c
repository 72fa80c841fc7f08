/* A host linked the way MSVC's linker links, by lld-link against the zip's
 * Zova10.lib (made from Zova10.def), with /SAFESEH on 32-bit Windows, which
 * refuses import stubs that carry no safe-exception-handler table. No C
 * runtime and no headers: compiled by clang for the MSVC target, it declares
 * what it calls, and its entry point ends the process with the result. */
typedef unsigned short Utf16;

__declspec(dllimport) int __stdcall ZOVA_GetPictureFileType(const Utf16* name);
__declspec(dllimport) int __stdcall ZOVA_GetFrameCount(int picture);
__declspec(dllimport) void __stdcall ExitProcess(unsigned int code);

void Start(void) {
    static const Utf16 gif[] = {'a', '.', 'g', 'i', 'f', 0};
    static const Utf16 jpeg[] = {'b', '.', 'J', 'P', 'G', 0};
    const int held = ZOVA_GetPictureFileType(gif) == 2 && ZOVA_GetPictureFileType(jpeg) == 1 &&
                     ZOVA_GetFrameCount(0) == 0;
    ExitProcess(held ? 0 : 1);
}
