/*
 * Builds DecodedPicture values for the two outcomes of a load, a still bitmap or a failure reason,
 * leaving the other fields at their defaults.
 */
#include "picture/decoded_picture.h"

#include <utility>

namespace zova {

SIZE BitmapSize(HBITMAP bitmap) {
    BITMAP description{};
    if (GetObjectW(bitmap, sizeof(description), &description) != sizeof(description)) return SIZE{0, 0};
    return SIZE{description.bmWidth, description.bmHeight};
}

DecodedPicture StillPicture(BitmapObject bitmap) {
    // Measured before the move, which takes the handle out of `bitmap`.
    const SIZE size = BitmapSize(bitmap.get());
    return StillPicture(std::move(bitmap), size);
}

DecodedPicture FailedPicture(DWORD reason) {
    DecodedPicture picture;
    picture.failure = reason;
    return picture;
}

DecodedPicture StillPicture(BitmapObject bitmap, SIZE size) {
    DecodedPicture picture;
    picture.bitmap = std::move(bitmap);
    picture.width = size.cx;
    picture.height = size.cy;
    return picture;
}

}  // namespace zova
