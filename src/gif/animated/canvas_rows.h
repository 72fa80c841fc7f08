// An image's decoded rows drawn onto the 32-bit canvas, for both in-memory
// compositions. What each index becomes, which pixels keep the canvas and how
// much of each row is drawn are each composition's own rules, handed in.
#pragma once

#include <cstddef>
#include <cstdint>

#include "gif/animated/gif_image_decoder.h"

namespace zova::gif {

// Keyed out by its colour: the indices whose device colour is the mask
// colour's, marked in a table of 256.
struct KeyedByTable {
    const bool* keyed;
    bool operator()(uint8_t index) const { return keyed[index]; }
};

// Keyed out by its index: the transparent index alone, whatever its colour.
struct KeyedByIndex {
    uint8_t keyIndex;
    bool operator()(uint8_t index) const { return index == keyIndex; }
};

// The image's stored rows onto the canvas (`screenWidth` pixels a row): the
// first `drawnWidth(y)` pixels of row y, each taking `pixel[index]` (colour
// and alpha bit as the composition has them); with `keying`, the pixels
// `keyedOut` names keep the canvas. Templates, so that the key test and the
// width of a row are worked out inline: the loop is the composition's cost.
template <typename KeyedOut, typename DrawnWidth>
inline void DrawRows(const GifImageDecoder& image, const uint32_t* pixel, bool keying, KeyedOut keyedOut,
                     DrawnWidth drawnWidth, uint32_t* canvas, int32_t screenWidth) {
    for (int32_t y = 0; y < image.storedHeight(); ++y) {
        const uint8_t* indices = image.row(y);
        const int32_t width = drawnWidth(y);
        uint32_t* target = canvas + static_cast<size_t>(image.top() + y) * screenWidth + image.left();
        if (keying) {
            for (int32_t x = 0; x < width; ++x) {
                if (!keyedOut(indices[x])) target[x] = pixel[indices[x]];
            }
        } else {
            for (int32_t x = 0; x < width; ++x) target[x] = pixel[indices[x]];
        }
    }
}

}  // namespace zova::gif
