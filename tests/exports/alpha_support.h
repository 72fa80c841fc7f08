// Shared by the tests of pictures with alpha: a frame's pixels through
// ZOVA_CopyPixels, and the GIF fixtures whose "no pixel" areas they look at.
#pragma once

#include <cstdint>
#include <vector>

#include "gif_writer.h"
#include "zova.h"

namespace zova::test {

// Frame `frame`'s pixels as ZOVA_CopyPixels gives them: 4 bytes each (blue,
// green, red, alpha), top row first, no gap between rows. Empty when the
// call fails.
inline std::vector<uint8_t> CopiedPixels(HZOVA picture, int frame, DWORD flags = 0) {
    SIZE size{};
    ZOVA_GetPictureSize(picture, &size);
    std::vector<uint8_t> pixels(static_cast<size_t>(size.cx) * static_cast<size_t>(size.cy) * 4);
    if (pixels.empty() || !ZOVA_CopyPixels(picture, frame, pixels.data(), size.cx * 4,
                                           static_cast<DWORD>(pixels.size()), flags))
        return {};
    return pixels;
}

inline int FramesOf(HZOVA picture) { return ZOVA_GetFrameCount(picture) == 0 ? 1 : ZOVA_GetFrameCount(picture); }

// Palette entries: 0 sky, 1 grass, 2 sprite red, 3 key (transparent).
inline const GifPalette kAlphaPalette{{120, 170, 250}, {40, 160, 60}, {230, 30, 30}, {255, 0, 255}};

inline GifImage FilledImage(int left, int top, int width, int height, uint8_t index) {
    GifImage image;
    image.left = left;
    image.top = top;
    image.width = width;
    image.height = height;
    image.pixels.assign(static_cast<size_t>(width) * static_cast<size_t>(height), index);
    return image;
}

// A 3 x 3 red sprite with a transparent centre (index 3).
inline GifImage HollowSprite(int left, int top) {
    GifImage image = FilledImage(left, top, 3, 3, 2);
    image.pixels[4] = 3;
    return image;
}

// An 8 x 6 animation with no global colour table, so no background colour:
// grass over the left half, then a hollow sprite stepping right with
// disposal 2. Where no image reached stays "no pixel" in either composition.
inline std::vector<uint8_t> SpriteOverHalfTheScreen() {
    GifWriter w;
    w.Header(8, 6);
    GifImage grass = FilledImage(0, 0, 4, 6, 1);
    grass.localTable = kAlphaPalette;
    w.GraphicControl(1, false, 10).Image(grass);
    for (int step = 0; step < 3; ++step) {
        GifImage sprite = HollowSprite(step * 2, 1 + step);
        sprite.localTable = kAlphaPalette;
        w.GraphicControl(2, true, 5, 3).Image(sprite);
    }
    return w.Trailer().bytes();
}

}  // namespace zova::test
