/*
 * Loads a bitmap resource and registers it with its identifier, which KeepOrigin stores as a value
 * or copies as a string.
 */
#include <utility>

#include "boundary/guarded_call.h"
#include "registry/picture_registration.h"

extern "C" ZOVA_EXPORT HZOVA ZOVA_CALL ZOVA_LoadPictureResource(HINSTANCE instance, LPCWSTR resourceName) {
    return zova::GuardedCall<HZOVA>(0, [&] {
        zova::BitmapObject bitmap(LoadBitmapW(instance, resourceName));
        if (!bitmap) return HZOVA{0};
        return zova::RegisterDecodedPicture(zova::StillPicture(std::move(bitmap)), {.resourceName = resourceName});
    });
}
