// The record behind every picture handle, and the process-wide table of them.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>

#include "picture/frame_source.h"
#include "zova.h"

namespace zova {

// One loaded picture. Allocate with NewPictureRecord (zero-filled but for the
// two "none" answers below); the table
// owns it once registered. Loaders do not fill records themselves: they hand
// a DecodedPicture to RegisterDecodedPicture (registry/picture_registration.h).
struct PictureRecord {
    HBITMAP bitmap;               // main bitmap; for an animation a copy of frame 0
    HBITMAP* frameBitmaps;        // frameCount entries (null until made, with a frame source), or null
    int32_t frameCount;           // 0 for still pictures, otherwise 2 or more
    int32_t* frameDelays;         // frameCount entries in milliseconds, or null
    WCHAR* fileName;              // heap copy of the source path, or null
    ULONG_PTR resourceName;       // integer resource id, or a heap copy of the name string, or 0
    int32_t width;
    int32_t height;
    int32_t loopCount;            // a GIF's loop count, 0 forever; ZOVA_NO_LOOP_COUNT when none
    COLORREF transparentColour;   // "no pixel" of a standard composition, or ZOVA_NO_TRANSPARENT_COLOUR
    bool hasAlpha;                // every bitmap is a premultiplied 32-bit section (picture/alpha_bitmap.h)
    // Composes an animation's frames on demand; null for stills and for
    // animations whose frame bitmaps were all made at the load. Owned.
    FrameSource* frameSource;

    // Who holds the record: the table while the handle is live, and every
    // call that found it (PictureRef). The last to let go destroys it, so a
    // free that races a draw never pulls the bitmaps from under the draw.
    std::atomic<uint32_t> holders;
    // Serialises the uses of the record's bitmaps: a bitmap can be selected
    // into one context at a time, and reading its pixels while another
    // thread draws into a context holding it is not safe on any GDI. Held by
    // every draw and save of this picture (PictureUse), never by lookups, and
    // never while the table is locked.
    std::mutex bitmapUse;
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

// Whether an animation has frame `frame`: 0 .. frameCount - 1, with its
// arrays there. A still picture has none.
bool HasFrame(const PictureRecord& record, int frame);

// The bitmap ZOVA_GetBitmap gives: a still picture's one bitmap whatever the
// frame, an animation's frame bitmap (made from the frame source the first
// time it is asked for, and kept), or null for a frame it does not have or
// whose bitmap cannot be made (the last error says why). Under the picture's
// lock (PictureUse).
HBITMAP FrameBitmap(PictureRecord& record, int frame);

// The bitmap a draw or save of the frame uses: as FrameBitmap, but without
// making a bitmap of the frame's own: one already made, else the frame
// composed on the frame source's working canvas, valid until the next use of
// the picture. Under the picture's lock.
HBITMAP DrawnBitmap(PictureRecord& record, int frame);

// DrawnBitmap for the calls that take a frame index, ZOVA_GetBitmap aside
// (the draws, the saves, ZOVA_CopyPixels): a still picture has frame 0
// alone, any other index of it names none (null, ERROR_INVALID_PARAMETER),
// nor does a record with no bitmap (null, ERROR_INVALID_DATA). Under the
// picture's lock.
HBITMAP FrameOrStillBitmap(PictureRecord& record, int frame);

// Takes ownership of the record and returns its handle (1 or greater). When the
// table cannot grow the record is destroyed and the result is -1. A null record
// (its allocation failed) gives 0.
HZOVA RegisterPicture(OwnedPictureRecord record);

// A counted hold on a record: the record stays whole while any PictureRef
// to it lives, also after its handle was freed.
class PictureRef {
public:
    PictureRef() = default;
    // Takes over a hold already counted in record->holders.
    explicit PictureRef(PictureRecord* record) : record_(record) {}
    ~PictureRef() { Release(); }
    PictureRef(PictureRef&& other) noexcept : record_(other.record_) { other.record_ = nullptr; }
    PictureRef& operator=(PictureRef&& other) noexcept;
    PictureRef(const PictureRef&) = delete;
    PictureRef& operator=(const PictureRef&) = delete;

    explicit operator bool() const { return record_ != nullptr; }
    PictureRecord* get() const { return record_; }
    PictureRecord* operator->() const { return record_; }
    PictureRecord& operator*() const { return *record_; }
    friend bool operator==(const PictureRef& ref, const PictureRecord* record) { return ref.record_ == record; }

private:
    void Release();
    PictureRecord* record_ = nullptr;
};

// The record of a live handle, held for the caller, or empty. An empty
// result sets the thread's last error to ERROR_INVALID_HANDLE.
PictureRef FindPicture(HZOVA handle);

// A live picture held and locked for the use of its bitmaps (drawing,
// saving): the lookup, then the picture's own lock, so draws and saves of one
// picture take turns while those of different pictures run side by side.
class PictureUse {
public:
    explicit PictureUse(HZOVA handle) : ref_(FindPicture(handle)) {
        if (ref_) lock_ = std::unique_lock<std::mutex>(ref_->bitmapUse);
    }
    explicit operator bool() const { return static_cast<bool>(ref_); }
    PictureRecord* operator->() const { return ref_.get(); }
    PictureRecord& operator*() const { return *ref_; }

private:
    PictureRef ref_;                     // released after the lock below
    std::unique_lock<std::mutex> lock_;
};

// A heap copy of a null-terminated UTF-16 string, or null (null input or no
// memory). Release it with FreeWideString (the record's names are such copies).
WCHAR* CopyWideString(LPCWSTR text);
void FreeWideString(WCHAR* text);

}  // namespace zova
