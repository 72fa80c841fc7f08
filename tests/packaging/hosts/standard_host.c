/* A host of the installed library in plain C, written so that it is also
 * C++: the packaging tests compile it in every C standard from C89 to C17 and,
 * as C++, from C++98 to C++23, with warnings as errors, and run each build.
 *
 *   standard_host PICTURE OUTPUT.bmp WIDTH HEIGHT FRAMES VERSION
 *
 * It uses what a host of any age needs next to the library's functions:
 * LOWORD and HIWORD to unpack the packed size, GetObject, ZeroMemory, the
 * version macros, and a name passed without u"..." (which C89, C99 and C++98
 * lack): converted from UTF-8 by the layer's MultiByteToWideChar. Exit status
 * 0 when every check held; each failed check is named. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <zova.h>

#if !defined(ZOVA_VERSION_MAJOR) || !defined(ZOVA_VERSION_MINOR) || !defined(ZOVA_VERSION_PATCH)
#error "zova.h gives no version macros"
#endif

static int failures = 0;

static void Check(int held, const char* what) {
    if (held) return;
    fprintf(stderr, "standard_host: %s\n", what);
    ++failures;
}

/* The UTF-16 name of a UTF-8 string, or null; the caller frees it. */
static WCHAR* WideName(const char* utf8) {
    WCHAR* wide;
    const int units = MultiByteToWideChar(CP_UTF8, 0, utf8, -1, NULL, 0);
    if (units <= 0) return NULL;
    wide = (WCHAR*)malloc(sizeof(WCHAR) * (size_t)units);
    if (wide != NULL && MultiByteToWideChar(CP_UTF8, 0, utf8, -1, wide, units) != units) {
        free(wide);
        wide = NULL;
    }
    return wide;
}

static void CheckSize(HZOVA picture, int width, int height) {
    SIZE size;
    BITMAP bitmap;
    int packed;
    size.cx = 0;
    size.cy = 0;
    packed = ZOVA_GetPictureSize(picture, &size);
    Check(size.cx == width && size.cy == height, "the size is not the one expected");
    Check(LOWORD(packed) == width && HIWORD(packed) == height, "LOWORD and HIWORD do not unpack the packed size");
    ZeroMemory(&bitmap, sizeof(bitmap));
    Check(GetObject(ZOVA_GetBitmap(picture, 0), (int)sizeof(bitmap), &bitmap) == (int)sizeof(bitmap),
          "GetObject gives no BITMAP for frame 0");
    Check(bitmap.bmWidth == width && bitmap.bmHeight == height, "frame 0's bitmap is not the picture's size");
}

static void CheckSaved(HZOVA picture, const char* output) {
    WCHAR* name = WideName(output);
    FILE* file;
    char magic[2] = {0, 0};
    Check(name != NULL, "the output name could not be converted");
    if (name == NULL) return;
    Check(ZOVA_SavePicture(picture, name) == 1, "ZOVA_SavePicture did not save");
    free(name);
    file = fopen(output, "rb");
    Check(file != NULL, "the saved file is not there");
    if (file == NULL) return;
    Check(fread(magic, 1, 2, file) == 2 && magic[0] == 'B' && magic[1] == 'M', "the saved file is no BMP file");
    fclose(file);
}

int main(int argc, char** argv) {
    WCHAR* name;
    HZOVA picture;
    char version[64];
    if (argc != 7) {
        fprintf(stderr, "usage: standard_host PICTURE OUTPUT.bmp WIDTH HEIGHT FRAMES VERSION\n");
        return 2;
    }
    sprintf(version, "%d.%d.%d", ZOVA_VERSION_MAJOR, ZOVA_VERSION_MINOR, ZOVA_VERSION_PATCH);
    Check(strcmp(version, argv[6]) == 0, "the version macros are not the project's version");
    name = WideName(argv[1]);
    picture = name != NULL ? ZOVA_LoadPictureFile(name) : 0;
    free(name);
    if (picture <= 0) {
        fprintf(stderr, "standard_host: %s did not load\n", argv[1]);
        return 1;
    }
    CheckSize(picture, atoi(argv[3]), atoi(argv[4]));
    Check(ZOVA_GetFrameCount(picture) == atoi(argv[5]), "the frame count is not the one expected");
    CheckSaved(picture, argv[2]);
    Check(ZOVA_FreePicture(picture) == 1, "the picture could not be freed");
    return failures == 0 ? 0 : 1;
}
