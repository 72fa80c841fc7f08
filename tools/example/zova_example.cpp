// A host's first steps with Zova10: load a picture, ask its size, draw it
// stretched and with its background colour left out onto a canvas of our own,
// save the canvas as a BMP file and free everything.
//
//   zova_example [output.bmp [input.bmp]]
//
// The output defaults to zova_example.bmp in the current folder, the input to
// the sample bitmap that comes with the example.
#include <cstdio>
#include <string>

#include "zova.h"

namespace {

// File names cross the interface as UTF-16; the arguments here are plain
// ASCII or UTF-8, which the platform converts.
std::basic_string<WCHAR> ToWide(const char* text) {
    const int units = MultiByteToWideChar(CP_UTF8, 0, text, -1, nullptr, 0);
    if (units <= 0) return {};
    std::basic_string<WCHAR> wide(static_cast<size_t>(units), WCHAR{});
    MultiByteToWideChar(CP_UTF8, 0, text, -1, wide.data(), units);
    wide.pop_back();  // the terminator the conversion counted
    return wide;
}

// A canvas light grey all over, twice the picture's size plus a margin.
HBITMAP MakeCanvas(HDC screen, int width, int height) {
    HBITMAP canvas = CreateCompatibleBitmap(screen, width, height);
    if (!canvas) return nullptr;
    HDC dc = CreateCompatibleDC(screen);
    HGDIOBJ previous = SelectObject(dc, canvas);
    HBRUSH grey = CreateSolidBrush(RGB(200, 200, 200));
    RECT all{0, 0, width, height};
    FillRect(dc, &all, grey);
    DeleteObject(grey);
    SelectObject(dc, previous);
    DeleteDC(dc);
    return canvas;
}

}  // namespace

int main(int argc, char** argv) {
    const char* outputName = argc > 1 ? argv[1] : "zova_example.bmp";
    const char* inputName = argc > 2 ? argv[2] : ZOVA_EXAMPLE_SAMPLE;

    const HZOVA picture = ZOVA_LoadPictureFile(ToWide(inputName).c_str());
    if (picture <= 0) {
        std::fprintf(stderr, "zova_example: cannot load %s\n", inputName);
        return 1;
    }
    SIZE size{};
    ZOVA_GetPictureSize(picture, &size);
    std::printf("%s: %d x %d pixels\n", inputName, static_cast<int>(size.cx), static_cast<int>(size.cy));

    // Left: the picture at twice its size. Right: at its own size with the
    // colour of its top-left pixel left out, so the canvas shows through.
    const int margin = 4;
    const int canvasWidth = 3 * size.cx + 3 * margin;
    const int canvasHeight = 2 * size.cy + 2 * margin;
    HDC screen = GetDC(nullptr);
    HBITMAP canvas = MakeCanvas(screen, canvasWidth, canvasHeight);
    if (!canvas) {
        ReleaseDC(nullptr, screen);
        ZOVA_FreePicture(picture);
        std::fprintf(stderr, "zova_example: no canvas\n");
        return 1;
    }
    HDC dc = CreateCompatibleDC(screen);
    ReleaseDC(nullptr, screen);
    HGDIOBJ previous = SelectObject(dc, canvas);
    ZOVA_DrawStretch(dc, margin, margin, 2 * size.cx, 2 * size.cy, picture, 0, 0, size.cx, size.cy);
    ZOVA_DrawTransparent(dc, 2 * size.cx + 2 * margin, margin, size.cx, size.cy, picture, 0, 0,
                         ZOVA_TOP_LEFT_COLOUR);
    SelectObject(dc, previous);
    DeleteDC(dc);
    ZOVA_FreePicture(picture);

    // The canvas becomes a picture of its own so that the library can save it;
    // from here on the library owns the bitmap and deletes it when freed.
    const HZOVA result = HZOVAFromHBITMAP(canvas);
    const int saved = ZOVA_SavePicture(result, ToWide(outputName).c_str());
    ZOVA_FreePicture(result);
    if (!saved) {
        std::fprintf(stderr, "zova_example: cannot write %s\n", outputName);
        return 1;
    }
    std::printf("wrote %s (%d x %d)\n", outputName, canvasWidth, canvasHeight);
    return 0;
}
