#include "frame_bitmap.h"

namespace zova::cli {

namespace {

// A canvas of the screen's format with a memory context to draw on; `draw`
// paints it, and the canvas is selected out again before it is handed back.
template <typename Draw>
BitmapObject DrawOnNewCanvas(SIZE size, Draw draw) {
    ScreenDC screen;
    if (!screen) return {};
    BitmapObject canvas(CreateCompatibleBitmap(screen.get(), size.cx, size.cy));
    MemoryDC canvasDC(screen.get());
    if (!canvas || !canvasDC) return {};
    {
        Selection selected(canvasDC.get(), canvas.get());
        if (!selected) return {};
        draw(canvasDC.get());
    }
    return canvas;
}

}  // namespace

BitmapObject RenderFrame(HZOVA picture, bool animated, int frame, SIZE size) {
    return DrawOnNewCanvas(size, [&](HDC dc) {
        // What the draw blends a picture with alpha over; any other covers it.
        if (BrushObject black(CreateSolidBrush(RGB(0, 0, 0))); black) {
            const RECT whole{0, 0, size.cx, size.cy};
            FillRect(dc, &whole, black.get());
        }
        if (animated) {
            ZOVA_DrawFrame(dc, 0, 0, size.cx, size.cy, picture, frame, 0, 0);
        } else {
            ZOVA_Draw(dc, 0, 0, size.cx, size.cy, picture, 0, 0);
        }
    });
}

}  // namespace zova::cli
