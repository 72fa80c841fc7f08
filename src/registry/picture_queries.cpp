#include "boundary/guarded_call.h"
#include "registry/picture_table.h"

extern "C" ZOVA_EXPORT HBITMAP ZOVA_CALL ZOVA_GetBitmap(HZOVA picture, int frame) {
    return zova::GuardedCall<HBITMAP>(nullptr, [&]() -> HBITMAP {
        // Under the picture's lock: the frame's bitmap may be made now.
        const zova::PictureUse record(picture);
        if (!record) return nullptr;
        HBITMAP bitmap = zova::FrameBitmap(*record, frame);
        // A still picture made of a null bitmap has none at all; for an
        // animation FrameBitmap said why.
        if (!bitmap && record->frameCount == 0) SetLastError(ERROR_INVALID_HANDLE);
        return bitmap;
    });
}

extern "C" ZOVA_EXPORT int ZOVA_CALL ZOVA_GetFrameCount(HZOVA picture) {
    return zova::GuardedCall(0, [&] {
        const zova::PictureRef record = zova::FindPicture(picture);
        return record ? record->frameCount : 0;
    });
}

extern "C" ZOVA_EXPORT int ZOVA_CALL ZOVA_GetFrameDelayTime(HZOVA picture, int frame) {
    return zova::GuardedCall(0, [&] {
        const zova::PictureRef record = zova::FindPicture(picture);
        if (!record) return 0;
        if (zova::HasFrame(*record, frame)) return record->frameDelays[frame];
        SetLastError(ERROR_INVALID_PARAMETER);
        return -1;
    });
}

extern "C" ZOVA_EXPORT int ZOVA_CALL ZOVA_GetPictureSize(HZOVA picture, SIZE* size) {
    return zova::GuardedCall(0, [&] {
        const zova::PictureRef record = zova::FindPicture(picture);
        if (!record) return 0;
        if (!size) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return 0;
        }
        size->cx = record->width;
        size->cy = record->height;
        // Width in the low half, height in the high half, 16 bits each: larger
        // sizes wrap, which is why the record is written as well.
        const uint32_t packed = (static_cast<uint32_t>(record->width) & 0xFFFFu) |
                                ((static_cast<uint32_t>(record->height) & 0xFFFFu) << 16);
        return static_cast<int>(packed);
    });
}

// The handle is ignored and the result is always 0.
extern "C" ZOVA_EXPORT int ZOVA_CALL ZOVA_RefreshPicture(HZOVA) {
    return zova::GuardedCall(0, [] { return 0; });
}

extern "C" ZOVA_EXPORT int ZOVA_CALL ZOVA_GetLoopCount(HZOVA picture) {
    return zova::GuardedCall(ZOVA_NO_LOOP_COUNT, [&] {
        const zova::PictureRef record = zova::FindPicture(picture);
        return record ? record->loopCount : ZOVA_NO_LOOP_COUNT;
    });
}

extern "C" ZOVA_EXPORT COLORREF ZOVA_CALL ZOVA_GetTransparentColour(HZOVA picture) {
    return zova::GuardedCall(ZOVA_NO_TRANSPARENT_COLOUR, [&] {
        const zova::PictureRef record = zova::FindPicture(picture);
        return record ? record->transparentColour : ZOVA_NO_TRANSPARENT_COLOUR;
    });
}
