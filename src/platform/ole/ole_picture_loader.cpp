// OleLoadPicturePath and OleLoadPicture of the built-in OLE Automation
// library: a picture file or stream (BMP, GIF or JPEG, told apart by its first
// bytes, whatever its name) as an IPicture holding a bitmap compatible with
// the screen.
#include "ole/ole_picture_loader.h"

#include <algorithm>
#include <vector>

#include "bmp_reader/bmp_decoder.h"
#include "bmp_reader/image_bitmap.h"
#include "kernel/read_file_bytes.h"
#include "ole/bitmap_picture.h"
#include "ole/gif_picture_decoder.h"
#include "ole/jpeg_picture_decoder.h"
#include "zova_unknown_object.h"

// Exported through their declarations in the platform header.
extern "C" {

const IID IID_IUnknown = zova::kUnknownInterface;
const IID IID_IPicture = {0x7BF80980, 0xBF32, 0x101A, {0x8B, 0xBB, 0x00, 0xAA, 0x00, 0x30, 0x0C, 0xAB}};

}  // extern "C"

namespace zova::platform {
namespace {

// Picture files larger than this are not read.
constexpr size_t kMaxPictureFileBytes = size_t{1} << 30;

bool DecodePicture(std::span<const uint8_t> bytes, DecodedImage& image) {
    if (LooksLikeBmpFile(bytes)) return DecodeBmpFile(bytes, image);
    if (LooksLikeGif(bytes)) return DecodeGifPicture(bytes, image);
    if (LooksLikeJpeg(bytes)) return DecodeJpegPicture(bytes, image);
    return false;
}

// Reads from the stream until it ends or `limit` bytes have arrived.
bool ReadStreamBytes(IStream* stream, size_t limit, std::vector<uint8_t>& bytes) {
    constexpr ULONG kPiece = 1 << 16;
    bytes.clear();
    while (bytes.size() < limit) {
        const size_t had = bytes.size();
        const ULONG wanted = static_cast<ULONG>(std::min<size_t>(kPiece, limit - had));
        bytes.resize(had + wanted);
        ULONG got = 0;
        const HRESULT result = stream->Read(bytes.data() + had, wanted, &got);
        if (!SUCCEEDED(result)) return false;
        bytes.resize(had + std::min(got, wanted));
        if (got == 0) break;
    }
    return true;
}

HRESULT PictureFromBytes(std::vector<uint8_t>& bytes, IPicture** picture) {
    if (LooksLikeGif(bytes)) {
        // The first image's rows go straight into the picture's bitmap.
        int width = 0;
        int height = 0;
        if (HBITMAP bitmap = DecodeGifPictureBitmap(bytes, width, height)) {
            bytes = {};
            return CreateBitmapPicture(bitmap, width, height, picture);
        }
    }
    DecodedImage image;
    if (!DecodePicture(bytes, image)) return CTL_E_INVALIDPICTURE;
    bytes = {};
    HBITMAP bitmap = CreateBitmapFromImage(image, BitmapKind::Device);
    if (bitmap == nullptr) return E_OUTOFMEMORY;
    return CreateBitmapPicture(bitmap, image.width, image.height, picture);
}

HRESULT LoadPicture(LPOLESTR path, IPicture** picture) {
    std::vector<uint8_t> bytes;
    if (!ReadFileBytes(path, kMaxPictureFileBytes, bytes)) return CTL_E_PATHFILEACCESSERROR;
    return PictureFromBytes(bytes, picture);
}

}  // namespace

// The caller object, the reserved value and the reserved colour are not used.
HRESULT WINAPI OleLoadPicturePathEntry(LPOLESTR path, LPUNKNOWN caller, DWORD reserved, OLE_COLOR reservedColour,
                                       REFIID riid, LPVOID* picture) {
    (void)caller;
    (void)reserved;
    (void)reservedColour;
    if (picture == nullptr) return E_POINTER;
    *picture = nullptr;
    if (path == nullptr) return E_INVALIDARG;
    if (!SameInterface(riid, IID_IPicture)) return E_NOINTERFACE;
    try {
        IPicture* loaded = nullptr;
        const HRESULT result = LoadPicture(path, &loaded);
        if (SUCCEEDED(result)) *picture = loaded;
        return result;
    } catch (...) {
        return E_OUTOFMEMORY;
    }
}

// The run mode only chooses whether a picture keeps its file's format for
// saving, which these pictures never do.
HRESULT WINAPI OleLoadPictureEntry(LPSTREAM stream, LONG size, BOOL runMode, REFIID riid, LPVOID* picture) {
    (void)runMode;
    if (picture == nullptr) return E_POINTER;
    *picture = nullptr;
    if (stream == nullptr) return E_INVALIDARG;
    if (!SameInterface(riid, IID_IPicture)) return E_NOINTERFACE;
    try {
        std::vector<uint8_t> bytes;
        const size_t limit = size > 0 ? std::min<size_t>(static_cast<size_t>(size), kMaxPictureFileBytes)
                                      : kMaxPictureFileBytes;
        if (!ReadStreamBytes(stream, limit, bytes)) return E_FAIL;
        IPicture* loaded = nullptr;
        const HRESULT result = PictureFromBytes(bytes, &loaded);
        if (SUCCEEDED(result)) *picture = loaded;
        return result;
    } catch (...) {
        return E_OUTOFMEMORY;
    }
}

}  // namespace zova::platform
