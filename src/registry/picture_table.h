// The record behind every picture handle, and the process-wide table of them.
#pragma once

#include <memory>

#include "zova.h"

namespace zova {

// One loaded picture. Allocate with NewPictureRecord (zero-filled but for the
// two "none" answers below); the table
// owns it once registered. Loaders do not fill records themselves: they hand
// a DecodedPicture to RegisterDecodedPicture (registry/picture_registration.h).
struct PictureRecord {
    HBITMAP bitmap;               // main bitmap; for an animation a copy of frame 0
    HBITMAP* frameBitmaps;        // frameCount entries, or null
    int32_t frameCount;           // 0 for still pictures, otherwise 2 or more
    int32_t* frameDelays;         // frameCount entries in milliseconds, or null
    WCHAR* fileName;              // heap copy of the source path, or null
    ULONG_PTR resourceName;       // integer resource id, or a heap copy of the name string, or 0
    int32_t width;
    int32_t height;
    int32_t loopCount;            // a GIF's loop count, 0 forever; ZOVA_NO_LOOP_COUNT when none
    COLORREF transparentColour;   // "no pixel" of a standard composition, or ZOVA_NO_TRANSPARENT_COLOUR
};

// Releases a record that is not (or no longer) in the table: its bitmaps,
// frame arrays, name copies and the record itself. Null is ignored.
void DestroyPictureRecord(PictureRecord* record);

struct PictureRecordDeleter {
    void operator()(PictureRecord* record) const noexcept { DestroyPictureRecord(record); }
};

// A record not yet in the table: whatever leaves it unregistered (an early
// return, a failed registration) releases it with all it holds.
using OwnedPictureRecord = std::unique_ptr<PictureRecord, PictureRecordDeleter>;

// A zero-filled record from the heap, or null when memory is lacking. The
// two animation answers start as "none" (ZOVA_NO_LOOP_COUNT and
// ZOVA_NO_TRANSPARENT_COLOUR), not as 0, which would mean "loop forever" and
// black.
OwnedPictureRecord NewPictureRecord();

// Gives a record of an animation its two frame arrays, frameCount entries
// each, zero-filled, and sets frameCount. The arrays come from new[] and are
// released with delete[] by DestroyPictureRecord. False (record unchanged)
// when frameCount is not positive, the record already has arrays, or memory
// is lacking.
bool AllocateFrameArrays(PictureRecord& record, int32_t frameCount);

// Takes ownership of the record and returns its handle (1 or greater). When the
// table cannot grow the record is destroyed and the result is -1. A null record
// (its allocation failed) gives 0.
HZOVA RegisterPicture(OwnedPictureRecord record);

// The record of a live handle, or null.
PictureRecord* FindPicture(HZOVA handle);

// A heap copy of a null-terminated UTF-16 string, or null (null input or no
// memory). Release it with FreeWideString (the record's names are such copies).
WCHAR* CopyWideString(LPCWSTR text);
void FreeWideString(WCHAR* text);

}  // namespace zova
