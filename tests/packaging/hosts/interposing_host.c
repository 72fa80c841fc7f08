/* A host that defines WriteFile, CreateFileW and MoveFileExW of its own
 * (own_kernel_calls.c) and saves pictures through the library: every save
 * must write its file through the library's own functions, and none of the
 * host's may be called by the library.
 *
 *   interposing_host PICTURE OUTDIR
 *
 * Exit status 0 when every check held; each failed check is named. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <zova.h>

int HostOwnKernelCalls(void);

static int failures = 0;

static void Check(int held, const char* what) {
    if (held) return;
    fprintf(stderr, "interposing_host: %s\n", what);
    ++failures;
}

/* ASCII paths only: the test hands over its own folders. */
static WCHAR* Wide(const char* text) {
    size_t i, length = strlen(text);
    WCHAR* wide = (WCHAR*)malloc(sizeof(WCHAR) * (length + 1));
    if (wide == NULL) return NULL;
    for (i = 0; i <= length; ++i) wide[i] = (WCHAR)(unsigned char)text[i];
    return wide;
}

static int Exists(const char* path) {
    FILE* file = fopen(path, "rb");
    if (file == NULL) return 0;
    fclose(file);
    return 1;
}

static void Save(HZOVA picture, const char* folder, const char* leaf, int jpeg) {
    char path[4096];
    WCHAR* name;
    int saved;
    snprintf(path, sizeof(path), "%s/%s", folder, leaf);
    name = Wide(path);
    if (name == NULL) return;
    /* Twice: the second save replaces the first file. */
    saved = jpeg ? ZOVA_SaveJpegFile(picture, name, 90) : ZOVA_SavePicture(picture, name);
    saved = saved && (jpeg ? ZOVA_SaveJpegFile(picture, name, 90) : ZOVA_SavePicture(picture, name));
    free(name);
    Check(saved, jpeg ? "ZOVA_SaveJpegFile returned 0" : "ZOVA_SavePicture returned 0");
    Check(Exists(path), jpeg ? "no JPEG file was written" : "no BMP file was written");
}

int main(int argc, char** argv) {
    WCHAR* name;
    HZOVA picture;
    if (argc != 3) {
        fprintf(stderr, "usage: interposing_host PICTURE OUTDIR\n");
        return 2;
    }
    name = Wide(argv[1]);
    picture = name != NULL ? ZOVA_LoadPictureFile(name) : 0;
    free(name);
    if (picture <= 0) {
        fprintf(stderr, "interposing_host: %s did not load\n", argv[1]);
        return 1;
    }
    Save(picture, argv[2], "saved.bmp", 0);
    Save(picture, argv[2], "saved.jpg", 1);
    ZOVA_FreePicture(picture);
    Check(HostOwnKernelCalls() == 0, "the library called the host's own WriteFile, CreateFileW or MoveFileExW");
    /* The host's own calls still reach its own functions. */
    Check(WriteFile(NULL, "", 0, NULL, NULL) == 0 && HostOwnKernelCalls() == 1,
          "the host's call of WriteFile did not reach its own");
    return failures == 0 ? 0 : 1;
}
