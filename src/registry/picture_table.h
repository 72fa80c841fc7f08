// The record behind every picture handle, and the process-wide table of them.
#pragma once

#include "zova.h"

namespace zova {

// One loaded picture. Allocate with NewPictureRecord (zero-filled); the table
// owns it once registered.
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

// A zero-filled record from the heap, or null when memory is lacking. The
// two animation answers start as "none" (ZOVA_NO_LOOP_COUNT and
// ZOVA_NO_TRANSPARENT_COLOUR), not as 0, which would mean "loop forever" and
// black.
PictureRecord* NewPictureRecord();

// Gives a record of an animation its two frame arrays, frameCount entries
// each, zero-filled, and sets frameCount. The arrays come from new[] and are
// released with delete[] by DestroyPictureRecord; loaders that fill frames
// should take them from here. False (record unchanged) when frameCount is not
// positive, the record already has arrays, or memory is lacking.
bool AllocateFrameArrays(PictureRecord* record, int32_t frameCount);

// Releases a record that is not (or no longer) in the table: its bitmaps,
// frame arrays, name copies and the record itself. Null is ignored.
void DestroyPictureRecord(PictureRecord* record);

// Takes ownership of the record and returns its handle (1 or greater). When the
// table cannot grow the record is destroyed and the result is -1. A null record
// (its allocation failed) gives 0.
HZOVA RegisterPicture(PictureRecord* record);

// The record of a live handle, or null.
PictureRecord* FindPicture(HZOVA handle);

// Registers a still picture made of one bitmap, taking ownership of the bitmap
// whatever happens. width and height come from GetObjectW unless given
// (size non-null). fileName may be null. Returns the handle, 0 or -1.
HZOVA RegisterStillPicture(HBITMAP bitmap, LPCWSTR fileName, const SIZE* size = nullptr);

// A heap copy of a null-terminated UTF-16 string, or null (null input or no
// memory). Release it with FreeWideString (the record's names are such copies).
WCHAR* CopyWideString(LPCWSTR text);
void FreeWideString(WCHAR* text);

}  // namespace zova
