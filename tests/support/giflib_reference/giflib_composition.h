// What the two reference composers share over giflib: reading the whole file,
// the colour tables as 0x00RRGGBB, the graphic control fields and drawing one
// image onto a canvas of the logical screen. The composers differ only in
// their rules for the canvas between images.
#pragma once

#include <gif_lib.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "giflib_reference_frames.h"

namespace zova::test::giflib {

struct GifCloser {
    void operator()(GifFileType* gif) const;
};
using GifHandle = std::unique_ptr<GifFileType, GifCloser>;

// Opens the file and decodes every image (DGifSlurp). Sets `result` to
// composed with the screen size and image count, or to unreadable with
// giflib's reason and returns null.
GifHandle ReadWholeGif(const std::string& path, ReferenceAnimation& result);

// Colour of each of the 256 indices: the table's entries, black beyond it.
using Palette = std::array<uint32_t, 256>;
Palette PaletteOf(const ColorMapObject* table);

// The colour of the global table's background entry; black without one.
uint32_t BackgroundColour(const GifFileType& gif);

struct GraphicControl {
    int disposalMethod = 0;
    bool transparent = false;
    int transparentIndex = 0;
    int delayField = 0;
};

// Takes the fields from the image's own graphic control extension, the last
// one when it has several; `control` is left as it is without one. Only the
// first four bytes of the block count, as in the library, whatever the block
// size byte says.
void TakeGraphicControl(const SavedImage& image, GraphicControl& control);

// The frame's delay in milliseconds: 0 in the file shows for 50.
int DelayMilliseconds(const GraphicControl& control);
// As browsers show it: 0 and 10 ms show for 100.
int BrowserDelayMilliseconds(const GraphicControl& control);

// The part of an image that lies on the screen.
struct Clip {
    int firstX, endX, firstY, endY;
};
Clip ClipToScreen(const GifImageDesc& image, int width, int height);

// Draws the image's opaque pixels onto the `width` x `height` canvas, clipped to it.
void DrawImage(const SavedImage& image, const Palette& colours, const GraphicControl& control, int width, int height,
               std::vector<uint32_t>& canvas);

}  // namespace zova::test::giflib
