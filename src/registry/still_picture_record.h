// Building the record of a picture made of one bitmap.
#pragma once

#include "registry/picture_table.h"

namespace zova {

// A zero-filled record holding `bitmap`, sized from `size` when given and
// otherwise from GetObjectW (0 x 0 when the platform cannot describe the
// handle). Takes ownership of the bitmap: when memory for the record is
// lacking the bitmap is deleted and the result is null.
PictureRecord* NewStillPictureRecord(HBITMAP bitmap, const SIZE* size);

}  // namespace zova
