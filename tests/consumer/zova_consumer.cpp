// A host of the installed library: loads an animation, checks its size and
// frames, draws its first frame with the library's GDI owners and reads a
// pixel back.
//
//   zova_consumer PICTURE WIDTH HEIGHT FRAMES
//
// Exit status 0 when every check held; otherwise each failed check is named.
#include <cstdio>
#include <cstdlib>
#include <string>

#include <zova.h>
#include <zova_gdi_guards.h>

namespace {

// The test hands over plain ASCII paths, which every code page reads alike.
std::basic_string<WCHAR> ToWide(const char* text) {
    std::basic_string<WCHAR> wide;
    for (; *text; ++text) wide.push_back(static_cast<WCHAR>(static_cast<unsigned char>(*text)));
    return wide;
}

int failures = 0;

void Check(bool held, const char* what) {
    if (held) return;
    std::fprintf(stderr, "zova_consumer: %s\n", what);
    ++failures;
}

// Draws frame 0 onto a canvas of the screen's format and compares the pixel
// at the middle with the frame bitmap's own.
void CheckDrawing(HZOVA picture, SIZE size) {
    zova::ScreenDC screen;
    zova::BitmapObject canvas(CreateCompatibleBitmap(screen.get(), size.cx, size.cy));
    zova::MemoryDC canvasDC(screen.get());
    zova::MemoryDC frameDC(screen.get());
    Check(screen && canvas && canvasDC && frameDC, "no canvas could be made");
    if (!canvas || !canvasDC || !frameDC) return;
    zova::Selection onCanvas(canvasDC.get(), canvas.get());
    ZOVA_DrawFrame(canvasDC.get(), 0, 0, size.cx, size.cy, picture, 0, 0, 0);
    zova::Selection onFrame(frameDC.get(), ZOVA_GetBitmap(picture, 0));
    const int x = size.cx / 2, y = size.cy / 2;
    Check(GetPixel(canvasDC.get(), x, y) == GetPixel(frameDC.get(), x, y), "the drawn frame differs from its bitmap");
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: zova_consumer PICTURE WIDTH HEIGHT FRAMES\n");
        return 2;
    }
    const HZOVA picture = ZOVA_LoadPictureFile(ToWide(argv[1]).c_str());
    if (picture <= 0) {
        std::fprintf(stderr, "zova_consumer: %s did not load\n", argv[1]);
        return 1;
    }
    SIZE size{};
    ZOVA_GetPictureSize(picture, &size);
    Check(size.cx == std::atoi(argv[2]) && size.cy == std::atoi(argv[3]), "the size is not the one expected");
    Check(ZOVA_GetFrameCount(picture) == std::atoi(argv[4]), "the frame count is not the one expected");
    CheckDrawing(picture, size);
    Check(ZOVA_FreePicture(picture) == 1, "the picture could not be freed");
    if (failures == 0) {
        std::printf("zova_consumer: %s, %dx%d, %d frames\n", argv[1], static_cast<int>(size.cx),
                    static_cast<int>(size.cy), std::atoi(argv[4]));
    }
    return failures == 0 ? 0 : 1;
}
