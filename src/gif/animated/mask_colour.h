// The colour that marks an image's transparent pixels.
//
// The compositor finds transparent pixels again by colour (a monochrome mask
// keyed on one colour), so that colour must be one no other pixel of the image
// can pass for, also on a screen of five bits per channel.
#pragma once

#include <span>

#include "zova_platform.h"

namespace zova::gif {

// True when a and b agree in the top five bits of red, green and blue.
bool ColoursSimilar(COLORREF a, COLORREF b);

// table: a GIF colour table, 3 bytes per entry (red, green, blue); its size
// gives the entry count. Returns the colour for the transparent pixels of an
// image with that table, transparent index `index` and the screen's
// `backgroundIndex`.
//
// Entry `index` keeps its colour when no other entry resembles it and it is
// not the background entry; otherwise it is overwritten in place with the
// first free colour of (red, 0, blue), red and blue in steps of 16, red
// outermost, and that colour is returned.
//
// An index the table does not have (also an empty table): the table is left
// alone and the first candidate that no entry resembles, and that is not
// black (the colour of entries the table leaves unset), is returned; the
// caller gives that index this colour.
COLORREF ChooseMaskColour(std::span<uint8_t> table, int index, int backgroundIndex);

}  // namespace zova::gif
