// ZOVA_LoadPictureMemory with the standard composition and with alpha, or
// neither: every decoder's (BMP, JPEG, PNG, GIF and its fallbacks)
// memory route (the BMP, JPEG and GIF loads, the GIF fallbacks) on bytes
// that are never a file. An input that already starts with a picture
// signature (every seed does) is loaded as it is; any other input has the
// signature its first byte picks put in place of that byte, so that every
// input reaches a decoder.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "declared_jpeg_size.h"
#include "gdi_balance.h"
#include "zova.h"
#include "zova_gdi_guards.h"

namespace {

[[noreturn]] void Broken(const char* what) {
    std::fprintf(stderr, "==zova fuzz== %s\n", what);
    std::abort();
}

bool StartsWith(const uint8_t* data, size_t size, const std::vector<uint8_t>& prefix) {
    return size >= prefix.size() && std::memcmp(data, prefix.data(), prefix.size()) == 0;
}

const std::vector<uint8_t> kGif = {'G', 'I', 'F', '8'};
const std::vector<uint8_t> kBitmap = {'B', 'M'};
const std::vector<uint8_t> kJpeg = {0xFF, 0xD8, 0xFF};
const std::vector<uint8_t> kPng = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};

std::vector<uint8_t> PictureBytes(const uint8_t* data, size_t size) {
    if (StartsWith(data, size, kGif) || StartsWith(data, size, kBitmap) || StartsWith(data, size, kJpeg) ||
        StartsWith(data, size, kPng))
        return std::vector<uint8_t>(data, data + size);
    static const std::vector<uint8_t> kSignatures[] = {{}, {'G', 'I', 'F', '8', '9', 'a'}, kBitmap, kJpeg, kPng};
    std::vector<uint8_t> bytes(kSignatures[data[0] % 5]);
    bytes.insert(bytes.end(), data + 1, data + size);
    return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    std::vector<uint8_t> bytes = PictureBytes(data, size);
    if (bytes.empty()) return 0;
    // As the JPEG file target: a header that declares a vast picture only
    // measures the codec's memory limit.
    if (StartsWith(bytes.data(), bytes.size(), kJpeg) && zova::fuzz::DeclaresOverlargeJpeg(bytes.data(), bytes.size()))
        return 0;

    const bool gif = StartsWith(bytes.data(), bytes.size(), kGif);
    zova::fuzz::GdiBalance balance("ZOVA_LoadPictureMemory");
    const DWORD flags = ((data[0] & 4) ? 0 : ZOVA_LOAD_STANDARD_ANIMATION) | ((data[0] & 8) ? ZOVA_LOAD_ALPHA : 0);
    const HZOVA picture = ZOVA_LoadPictureMemory(bytes.data(), static_cast<DWORD>(bytes.size()), flags);
    if (picture < 0) Broken("a negative handle from a table that can grow");
    if (picture == 0) return 0;

    // The bytes are not kept: the picture stays whole after they change.
    std::memset(bytes.data(), 0xA5, bytes.size());
    const int frames = ZOVA_GetFrameCount(picture);
    if (frames == 1 || frames < 0) Broken("a frame count of 1 or below 0");
    if (!ZOVA_GetBitmap(picture, 0)) Broken("a picture without a bitmap");
    const COLORREF none = ZOVA_GetTransparentColour(picture);
    const bool keyed = (flags & ZOVA_LOAD_STANDARD_ANIMATION) && !(flags & ZOVA_LOAD_ALPHA);
    if (!keyed && none != ZOVA_NO_TRANSPARENT_COLOUR) Broken("a transparent colour without the flag, or with alpha");
    const int alpha = ZOVA_HasAlpha(picture);
    if (alpha != 0 && alpha != 1) Broken("ZOVA_HasAlpha neither 0 nor 1 for a live picture");
    if (alpha == 1 && gif && !(flags & ZOVA_LOAD_ALPHA)) Broken("a GIF with alpha without the flag");
    if (ZOVA_GetLoopCount(picture) < -1 || ZOVA_GetLoopCount(picture) > 65535) Broken("a loop count out of range");
    SIZE pictureSize{};
    ZOVA_GetPictureSize(picture, &pictureSize);
    {
        const zova::ScreenDC screen;
        const zova::MemoryDC dc(screen.get());
        const zova::BitmapObject target(CreateCompatibleBitmap(screen.get(), 8, 8));
        const zova::Selection selected(dc.get(), target.get());
        ZOVA_DrawFrame(dc.get(), 0, 0, 8, 8, picture, frames > 0 ? frames - 1 : 0, 0, 0);
        ZOVA_DrawTransparent(dc.get(), 0, 0, 8, 8, picture, 0, 0, none);
        ZOVA_DrawAlpha(dc.get(), -3, 1, 13, 5, picture, frames > 1 ? 1 : 0, 1, 0, 7, 9, data[size - 1]);
    }
    // The last frame's pixels into a buffer of exactly their size, on the
    // heap, where the address sanitizer sees a byte written past it. GIF
    // alpha is all or nothing; premultiplied colours are never above alpha.
    if (static_cast<int64_t>(pictureSize.cx) * pictureSize.cy <= (int64_t{1} << 20)) {
        const size_t bytes = static_cast<size_t>(pictureSize.cx) * static_cast<size_t>(pictureSize.cy) * 4;
        std::vector<uint8_t> pixels(bytes);
        if (!ZOVA_CopyPixels(picture, frames > 0 ? frames - 1 : 0, pixels.data(), pictureSize.cx * 4,
                             static_cast<DWORD>(bytes), ZOVA_PIXELS_PREMULTIPLIED))
            Broken("the pixels of a frame that has them not copied");
        for (size_t p = 0; p < bytes; p += 4) {
            const uint8_t a = pixels[p + 3];
            if (alpha == 0 && a != 255) Broken("alpha below 255 in a picture without alpha");
            if (alpha == 1 && ((gif && a != 0 && a != 255) || pixels[p] > a || pixels[p + 1] > a || pixels[p + 2] > a))
                Broken("a premultiplied pixel of a colour above its alpha, or a GIF pixel half transparent");
        }
    }
    if (ZOVA_FreePicture(picture) != 1) Broken("a live picture that would not free");
    return 0;
}
