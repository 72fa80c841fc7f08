/*
 * Creates, fills out, reads and destroys the records behind picture handles. In the bitmap lookups
 * frameCount picks the path: 0 answers from the record's single bitmap, anything higher goes
 * through the frame arrays and then the frame source. Bitmaps stored in the record are deleted
 * with it, while a composed frame is only passed through. No lock is taken here, so callers hold
 * bitmapUse around the lookups.
 */
#include <new>

#include "registry/picture_table.h"

namespace zova {

OwnedPictureRecord NewPictureRecord() {
    OwnedPictureRecord record(new (std::nothrow) PictureRecord{});
    if (record) {
        record->loopCount = ZOVA_NO_LOOP_COUNT;
        record->transparentColour = ZOVA_NO_TRANSPARENT_COLOUR;
    }
    return record;
}

bool AllocateFrameArrays(PictureRecord& record, int32_t frameCount) {
    if (frameCount <= 0 || record.frameBitmaps || record.frameDelays) return false;
    const size_t count = static_cast<size_t>(frameCount);
    HBITMAP* bitmaps = new (std::nothrow) HBITMAP[count]{};
    int32_t* delays = new (std::nothrow) int32_t[count]{};
    // Either allocation may have failed alone; delete[] ignores null, so both are released and the
    // record stays untouched.
    if (!bitmaps || !delays) {
        delete[] bitmaps;
        delete[] delays;
        return false;
    }
    record.frameBitmaps = bitmaps;
    record.frameDelays = delays;
    record.frameCount = frameCount;
    return true;
}

bool HasFrame(const PictureRecord& record, int frame) {
    return frame >= 0 && frame < record.frameCount && record.frameBitmaps && record.frameDelays;
}

HBITMAP FrameBitmap(PictureRecord& record, int frame) {
    if (record.frameCount == 0) return record.bitmap;
    if (!HasFrame(record, frame)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    // A reference into the array, so a bitmap made below is kept in its slot and deleted with the
    // record. A failed attempt leaves null there, and the next call tries again.
    HBITMAP& bitmap = record.frameBitmaps[frame];
    if (!bitmap && record.frameSource) bitmap = record.frameSource->MakeFrameBitmap(frame);
    return bitmap;
}

HBITMAP DrawnBitmap(PictureRecord& record, int frame) {
    if (record.frameCount == 0) return record.bitmap;
    if (!HasFrame(record, frame)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    if (HBITMAP made = record.frameBitmaps[frame]) return made;
    // Frame 0 is the main bitmap's twin: no composition needed.
    if (frame == 0 && record.bitmap) return record.bitmap;
    return record.frameSource ? record.frameSource->ComposeFrame(frame) : nullptr;
}

HBITMAP FrameOrStillBitmap(PictureRecord& record, int frame) {
    // Checked first because DrawnBitmap ignores the index of a still: frame 5 would otherwise
    // return its bitmap.
    if (record.frameCount == 0 && frame != 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    HBITMAP bitmap = DrawnBitmap(record, frame);
    if (!bitmap && record.frameCount == 0) SetLastError(ERROR_INVALID_DATA);
    return bitmap;
}

void DestroyPictureRecord(PictureRecord* record) {
    if (!record) return;
    if (record->bitmap) DeleteObject(record->bitmap);
    // The handles are deleted while their array and frameCount still describe them; unmade frames
    // are null and skipped.
    if (record->frameBitmaps) {
        for (int32_t frame = 0; frame < record->frameCount; ++frame) {
            if (record->frameBitmaps[frame]) DeleteObject(record->frameBitmaps[frame]);
        }
    }
    delete record->frameSource;
    delete[] record->frameBitmaps;
    delete[] record->frameDelays;
    FreeWideString(record->fileName);
    // An integer resource identifier is a value, not a pointer: only a name
    // string was copied.
    if (!IS_INTRESOURCE(record->resourceName)) FreeWideString(reinterpret_cast<WCHAR*>(record->resourceName));
    delete record;
}

}  // namespace zova
