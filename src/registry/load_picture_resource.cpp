#include <utility>

#include "boundary/guarded_call.h"
#include "picture/failure_code.h"
#include "registry/picture_registration.h"

namespace {

// The module's bitmap as a still picture. The platform says why there is
// none: a name the module lacks (the resource errors of FindResource, given
// as ERROR_FILE_NOT_FOUND), memory, a bitmap that cannot be made; what it
// leaves unsaid is a resource that is no bitmap the platform can read.
zova::DecodedPicture LoadResourceBitmap(HINSTANCE instance, LPCWSTR resourceName) {
    if (!resourceName) return zova::FailedPicture(ERROR_INVALID_PARAMETER);
    SetLastError(ERROR_SUCCESS);
    zova::BitmapObject bitmap(LoadBitmapW(instance, resourceName));
    if (!bitmap) return zova::FailedPicture(zova::LastFailureOfGdiLoad(ERROR_INVALID_DATA));
    return zova::StillPicture(std::move(bitmap));
}

}  // namespace

extern "C" ZOVA_EXPORT HZOVA ZOVA_CALL ZOVA_LoadPictureResource(HINSTANCE instance, LPCWSTR resourceName) {
    return zova::GuardedCall<HZOVA>(0, [&] {
        return zova::RegisterLoadedPicture(LoadResourceBitmap(instance, resourceName), {.resourceName = resourceName});
    });
}
