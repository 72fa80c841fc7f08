/* A host that has no header and no link to the library: it loads it by path
 * with dlopen, as plugins and language bindings do, and calls it through the
 * addresses dlsym gives. The loader must find everything the library needs
 * by itself: the test runs it with no LD_LIBRARY_PATH.
 *
 *   dlopen_host LIBRARY PICTURE WIDTH HEIGHT
 */
#include <dlfcn.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

typedef int32_t (*LoadPictureFile)(const uint16_t* name);
typedef int (*GetPictureSize)(int32_t picture, int32_t size[2]);
typedef int (*FreePicture)(int32_t picture);

int main(int argc, char** argv) {
    void* library;
    LoadPictureFile load;
    GetPictureSize sizeOf;
    FreePicture release;
    uint16_t name[4096];
    int32_t size[2] = {0, 0};
    int32_t picture;
    size_t i, length;
    if (argc != 5 || (length = strlen(argv[2])) >= sizeof(name) / sizeof(name[0])) {
        fprintf(stderr, "usage: dlopen_host LIBRARY PICTURE WIDTH HEIGHT\n");
        return 2;
    }
    library = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
    if (library == NULL) {
        fprintf(stderr, "dlopen_host: %s\n", dlerror());
        return 1;
    }
    /* Through a union: ISO C has no conversion from void* to a function pointer. */
    {
        union { void* object; LoadPictureFile function; } l;
        union { void* object; GetPictureSize function; } s;
        union { void* object; FreePicture function; } f;
        l.object = dlsym(library, "ZOVA_LoadPictureFile");
        s.object = dlsym(library, "ZOVA_GetPictureSize");
        f.object = dlsym(library, "ZOVA_FreePicture");
        load = l.function;
        sizeOf = s.function;
        release = f.function;
    }
    if (load == NULL || sizeOf == NULL || release == NULL) {
        fprintf(stderr, "dlopen_host: the library lacks its functions\n");
        return 1;
    }
    for (i = 0; i <= length; ++i) name[i] = (uint16_t)(unsigned char)argv[2][i];
    picture = load(name);
    if (picture <= 0) {
        fprintf(stderr, "dlopen_host: %s did not load\n", argv[2]);
        return 1;
    }
    sizeOf(picture, size);
    release(picture);
    if (size[0] != atoi(argv[3]) || size[1] != atoi(argv[4])) {
        fprintf(stderr, "dlopen_host: the size is %dx%d\n", (int)size[0], (int)size[1]);
        return 1;
    }
    dlclose(library);
    printf("dlopen_host: %s, %dx%d\n", argv[2], (int)size[0], (int)size[1]);
    return 0;
}
