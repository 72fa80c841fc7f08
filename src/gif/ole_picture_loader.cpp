#include "gif/ole_picture_loader.h"

#include "gif/byte_stream.h"
#include "zova_gdi_guards.h"

namespace zova {
namespace {

// {7BF80980-BF32-101A-8BBB-00AA00300CAB}
constexpr IID IID_IPicture = {0x7BF80980, 0xBF32, 0x101A, {0x8B, 0xBB, 0x00, 0xAA, 0x00, 0x30, 0x0C, 0xAB}};
// Hundredths of a millimetre in an inch.
constexpr int kHimetricPerInch = 2540;

using OleLoadPictureFunction = HRESULT(WINAPI*)(LPSTREAM stream, LONG size, BOOL runMode, REFIID interfaceId,
                                                LPVOID* picture);

class LibraryHandle {
public:
    explicit LibraryHandle(HMODULE module) : module_(module) {}
    ~LibraryHandle() { if (module_) FreeLibrary(module_); }
    LibraryHandle(const LibraryHandle&) = delete;
    LibraryHandle& operator=(const LibraryHandle&) = delete;
    HMODULE get() const { return module_; }

private:
    HMODULE module_;
};

// Holds the one reference the loader hands over.
class PictureReference {
public:
    PictureReference() = default;
    ~PictureReference() { if (picture_) picture_->Release(); }
    PictureReference(const PictureReference&) = delete;
    PictureReference& operator=(const PictureReference&) = delete;
    IPicture* get() const { return picture_; }
    LPVOID* receiver() { return reinterpret_cast<LPVOID*>(&picture_); }

private:
    IPicture* picture_ = nullptr;
};

// The picture's bitmap at its size in screen pixels, as a DIB section of the
// caller's; the size is stored also when the copy fails.
HBITMAP CopyPictureBitmap(IPicture* picture, int32_t* width, int32_t* height) {
    OLE_XSIZE_HIMETRIC himetricWidth = 0;
    OLE_YSIZE_HIMETRIC himetricHeight = 0;
    picture->get_Width(&himetricWidth);
    picture->get_Height(&himetricHeight);

    int dotsPerInchX = 0;
    int dotsPerInchY = 0;
    {
        MemoryDC screen(nullptr);
        if (screen) {
            dotsPerInchX = GetDeviceCaps(screen.get(), LOGPIXELSX);
            dotsPerInchY = GetDeviceCaps(screen.get(), LOGPIXELSY);
        }
    }
    const int pixelWidth = MulDiv(himetricWidth, dotsPerInchX, kHimetricPerInch);
    const int pixelHeight = MulDiv(himetricHeight, dotsPerInchY, kHimetricPerInch);

    OLE_HANDLE handle = 0;
    picture->get_Handle(&handle);
    // A 32-bit GDI handle value widens by sign extension.
    const auto source = reinterpret_cast<HANDLE>(static_cast<LONG_PTR>(static_cast<LONG>(handle)));
    HBITMAP copy = nullptr;
    if (handle != 0) {
        copy = static_cast<HBITMAP>(CopyImage(source, IMAGE_BITMAP, pixelWidth, pixelHeight, LR_CREATEDIBSECTION));
    }
    *width = pixelWidth;
    *height = pixelHeight;
    return copy;
}

}  // namespace

HBITMAP LoadOlePicture(std::span<const uint8_t> bytes, int32_t* width, int32_t* height) {
    if (bytes.empty() || bytes.size() > static_cast<size_t>(INT32_MAX)) return nullptr;
    // Declared first, so the library is freed after the picture is released.
    LibraryHandle library(LoadLibraryW(ZOVA_W("OLEAUT32.DLL")));
    if (!library.get()) return nullptr;
    const auto load = reinterpret_cast<OleLoadPictureFunction>(
        reinterpret_cast<void*>(GetProcAddress(library.get(), "OleLoadPicture")));
    if (!load) return nullptr;
    IStream* stream = NewByteStream(bytes);
    if (!stream) return nullptr;

    HBITMAP copy = nullptr;
    {
        PictureReference picture;
        // Not kept in its original format (run mode): only its bitmap is
        // wanted. The status is not examined: the picture loaded exactly
        // when the pointer is set.
        load(stream, static_cast<LONG>(bytes.size()), FALSE, IID_IPicture, picture.receiver());
        if (picture.get()) copy = CopyPictureBitmap(picture.get(), width, height);
    }
    stream->Release();
    return copy;
}

}  // namespace zova
