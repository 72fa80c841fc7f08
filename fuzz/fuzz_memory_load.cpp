// ZOVA_LoadPictureMemory with the standard composition: every decoder's
// memory route (the BMP, JPEG and GIF loads, the GIF fallbacks) on bytes
// that are never a file. The first byte picks the content's signature, so
// that every input reaches a decoder; the rest follows it.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "zova.h"

namespace {

void Broken(const char* what) {
    std::fprintf(stderr, "==zova fuzz== %s\n", what);
    std::abort();
}

int GdiObjects() { return static_cast<int>(GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS)); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    static const std::vector<uint8_t> kSignatures[] = {{}, {'G', 'I', 'F', '8', '9', 'a'}, {'B', 'M'}, {0xFF, 0xD8, 0xFF}};
    const std::vector<uint8_t>& signature = kSignatures[data[0] % 4];
    std::vector<uint8_t> bytes(signature);
    bytes.insert(bytes.end(), data + 1, data + size);
    if (bytes.empty()) return 0;

    const int before = GdiObjects();
    const DWORD flags = (data[0] & 4) ? 0 : ZOVA_LOAD_STANDARD_ANIMATION;
    const HZOVA picture = ZOVA_LoadPictureMemory(bytes.data(), static_cast<DWORD>(bytes.size()), flags);
    if (picture < 0) Broken("a negative handle from a table that can grow");
    if (picture > 0) {
        // The bytes are not kept: the picture stays whole after they change.
        std::memset(bytes.data(), 0xA5, bytes.size());
        const int frames = ZOVA_GetFrameCount(picture);
        if (frames == 1 || frames < 0) Broken("a frame count of 1 or below 0");
        if (!ZOVA_GetBitmap(picture, 0)) Broken("a picture without a bitmap");
        const COLORREF none = ZOVA_GetTransparentColour(picture);
        if (flags == 0 && none != ZOVA_NO_TRANSPARENT_COLOUR) Broken("a transparent colour without the flag");
        if (ZOVA_GetLoopCount(picture) < -1 || ZOVA_GetLoopCount(picture) > 65535) Broken("a loop count out of range");
        SIZE size{};
        ZOVA_GetPictureSize(picture, &size);
        HDC screen = GetDC(nullptr);
        HDC dc = CreateCompatibleDC(screen);
        HBITMAP target = CreateCompatibleBitmap(screen, 8, 8);
        ReleaseDC(nullptr, screen);
        HGDIOBJ previous = SelectObject(dc, target);
        ZOVA_DrawFrame(dc, 0, 0, 8, 8, picture, frames > 0 ? frames - 1 : 0, 0, 0);
        ZOVA_DrawTransparent(dc, 0, 0, 8, 8, picture, 0, 0, none);
        SelectObject(dc, previous);
        DeleteObject(target);
        DeleteDC(dc);
        if (ZOVA_FreePicture(picture) != 1) Broken("a live picture that would not free");
    }
    if (GdiObjects() != before) Broken("GDI objects left behind by a load from memory");
    return 0;
}
