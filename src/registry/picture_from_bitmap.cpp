#include "registry/picture_table.h"

// The handle is not checked: a null or foreign bitmap becomes a picture of
// size 0 x 0 like any other, and is the library's to delete from now on.
extern "C" ZOVA_EXPORT HZOVA ZOVA_CALL HZOVAFromHBITMAP(HBITMAP bitmap) {
    return zova::RegisterStillPicture(bitmap, nullptr);
}
