#include <utility>

#include "boundary/guarded_call.h"
#include "registry/picture_registration.h"

// The handle is not checked: a null or foreign bitmap becomes a picture of
// size 0 x 0 like any other, and is the library's to delete from now on,
// also when no picture comes of it.
extern "C" ZOVA_EXPORT HZOVA ZOVA_CALL HZOVAFromHBITMAP(HBITMAP bitmap) {
    return zova::GuardedCall<HZOVA>(0, [&] {
        return zova::RegisterDecodedPicture(zova::StillPicture(zova::BitmapObject(bitmap)));
    });
}
