/*
 * Wraps a GDI bitmap in a reference-counted IPicture that reports its handle, type and size.
 * CreateBitmapPicture converts the pixel size once, at the screen's resolution of that moment, and
 * the object keeps the results unchanged. A guard holds the bitmap until the object exists; after
 * that the object's destructor deletes it.
 */
#include "ole/bitmap_picture.h"

#include <cstdint>
#include <new>

#include "zova_gdi_guards.h"
#include "zova_unknown_object.h"

namespace zova::platform {
namespace {

constexpr int kHimetricPerInch = 2540;
// The resolution assumed when the screen does not report one.
constexpr int kDefaultDotsPerInch = 96;

class BitmapPicture final : public UnknownObject<IPicture> {
public:
    BitmapPicture(HBITMAP bitmap, LONG himetricWidth, LONG himetricHeight)
        : bitmap_(bitmap), himetricWidth_(himetricWidth), himetricHeight_(himetricHeight) {}

    // Handles of this layer's GDI fit in 32 bits; CreateBitmapPicture checks it.
    HRESULT STDMETHODCALLTYPE get_Handle(OLE_HANDLE* handle) override {
        // The handle is lent: the picture still owns it, so it must not be used after the last
        // Release.
        if (handle == nullptr) return E_POINTER;
        *handle = static_cast<OLE_HANDLE>(reinterpret_cast<uintptr_t>(bitmap_));
        return S_OK;
    }

    // The bitmaps are in the screen's format and carry no palette of their own.
    HRESULT STDMETHODCALLTYPE get_hPal(OLE_HANDLE* palette) override {
        if (palette == nullptr) return E_POINTER;
        *palette = 0;
        return S_OK;
    }

    HRESULT STDMETHODCALLTYPE get_Type(SHORT* type) override {
        if (type == nullptr) return E_POINTER;
        *type = PICTYPE_BITMAP;
        return S_OK;
    }

    HRESULT STDMETHODCALLTYPE get_Width(OLE_XSIZE_HIMETRIC* width) override {
        if (width == nullptr) return E_POINTER;
        *width = himetricWidth_;
        return S_OK;
    }

    HRESULT STDMETHODCALLTYPE get_Height(OLE_YSIZE_HIMETRIC* height) override {
        if (height == nullptr) return E_POINTER;
        *height = himetricHeight_;
        return S_OK;
    }

private:
    // Private, so outside code can neither delete a picture directly nor place one on the stack.
    ~BitmapPicture() override { DeleteObject(bitmap_); }
    bool Answers(REFIID riid) const override { return SameInterface(riid, IID_IPicture); }

    HBITMAP bitmap_;
    LONG himetricWidth_;
    LONG himetricHeight_;
};

// The screen's resolution on both axes, each on its own.
void ScreenResolution(int& horizontal, int& vertical) {
    // Zero leads to the default below, both when there is no screen DC and when an axis reports
    // nothing.
    horizontal = vertical = 0;
    ScreenDC screen;
    if (screen) {
        horizontal = GetDeviceCaps(screen.get(), LOGPIXELSX);
        vertical = GetDeviceCaps(screen.get(), LOGPIXELSY);
    }
    if (horizontal <= 0) horizontal = kDefaultDotsPerInch;
    if (vertical <= 0) vertical = kDefaultDotsPerInch;
}

}  // namespace

// At 96 dots per inch, 100 pixels are 2645.83, rounded to 2646; converting back gives 100.006,
// hence 100.
LONG PixelsToHimetric(int pixels, int dotsPerInch) { return MulDiv(pixels, kHimetricPerInch, dotsPerInch); }

HRESULT CreateBitmapPicture(HBITMAP bitmap, int pixelWidth, int pixelHeight, IPicture** picture) {
    *picture = nullptr;
    // Taken over before the first check, so that each early return deletes the bitmap.
    BitmapObject owned(bitmap);
    // get_Handle narrows the handle to 32 bits, which would cut off a larger value.
    if (reinterpret_cast<uintptr_t>(bitmap) > UINT32_MAX) return E_FAIL;
    int horizontal = 0, vertical = 0;
    ScreenResolution(horizontal, vertical);
    auto* created = new (std::nothrow) BitmapPicture(owned.get(), PixelsToHimetric(pixelWidth, horizontal),
                                                     PixelsToHimetric(pixelHeight, vertical));
    if (created == nullptr) return E_OUTOFMEMORY;
    // Only now does the guard let go; otherwise it and the picture would both delete the bitmap.
    owned.release();
    *picture = created;
    return S_OK;
}

}  // namespace zova::platform
