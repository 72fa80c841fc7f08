/* A host's own functions under three of the Windows names our layer exports,
 * as a porting layer that shims them would have: defined in a file that never
 * includes zova.h, with the host's own idea of what they do (here: refuse,
 * and count the calls). The library's saves must still write through its own;
 * the host's calls of these names reach these. */
#include <stddef.h>

static int ownCalls = 0;

void* CreateFileW(const void* name, unsigned access, unsigned share, void* security, unsigned disposition,
                unsigned flags, void* templateFile) {
    (void)name; (void)access; (void)share; (void)security; (void)disposition; (void)flags; (void)templateFile;
    ++ownCalls;
    return (void*)-1;
}

int WriteFile(void* file, const void* buffer, unsigned count, unsigned* written, void* overlapped) {
    (void)file; (void)buffer; (void)count; (void)overlapped;
    if (written != NULL) *written = 0;
    ++ownCalls;
    return 0;
}

int MoveFileExW(const void* from, const void* to, unsigned flags) {
    (void)from; (void)to; (void)flags;
    ++ownCalls;
    return 0;
}

int HostOwnKernelCalls(void) { return ownCalls; }
