// A loaded picture as the command sees it: the handle that frees itself, the
// load that says in plain words why it failed, and the facts `info` prints.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "zova.h"

namespace zova::cli {

// Owns an HZOVA: ZOVA_FreePicture on scope exit.
class Picture {
public:
    Picture() = default;
    explicit Picture(HZOVA handle) : handle_(handle) {}
    ~Picture() { reset(); }
    Picture(const Picture&) = delete;
    Picture& operator=(const Picture&) = delete;
    Picture(Picture&& other) noexcept : handle_(other.handle_) { other.handle_ = 0; }
    Picture& operator=(Picture&& other) noexcept {
        if (this != &other) {
            reset();
            handle_ = other.handle_;
            other.handle_ = 0;
        }
        return *this;
    }
    HZOVA get() const { return handle_; }
    // Live handles are 1 or greater; 0 means none and -1 a table that could not grow.
    explicit operator bool() const { return handle_ > 0; }
    void reset() {
        if (handle_ > 0) ZOVA_FreePicture(handle_);
        handle_ = 0;
    }

private:
    HZOVA handle_ = 0;
};

// Makes a picture of a bitmap; the bitmap becomes the picture's in every case
// but a full picture table, when the picture is empty and the caller still
// owns the bitmap.
Picture PictureFromBitmap(HBITMAP bitmap);

struct LoadedPicture {
    Picture picture;
    int typeCode = ZOVA_TYPE_UNKNOWN;
    std::string error;  // empty when the picture loaded; otherwise what went wrong, in plain words
};

// flags: as ZOVA_LoadPictureFileEx takes them.
LoadedPicture LoadPicture(const std::filesystem::path& file, DWORD flags = 0);

// A picture from the bytes of a file (ZOVA_LoadPictureMemory), its type told
// by its first bytes as the library tells it.
LoadedPicture LoadPictureFromBytes(const std::vector<uint8_t>& bytes, DWORD flags = 0);

// The operand that names standard input.
inline constexpr std::string_view kStandardInput = "-";

// The type the library gives bytes that start so, as ZOVA_LoadPictureMemory
// tells them apart; the first 8 bytes are enough.
inline constexpr size_t kContentSignatureBytes = 8;
int TypeOfContent(std::span<const uint8_t> start);

// "BMP", "JPEG", "GIF", "PNG", or "unknown".
const char* TypeName(int typeCode);

struct PictureFacts {
    int typeCode = ZOVA_TYPE_UNKNOWN;
    SIZE size{0, 0};
    bool animated = false;
    std::vector<int> frameDelays;  // one per frame; empty for a still picture
    int loopCount = ZOVA_NO_LOOP_COUNT;
    COLORREF transparentColour = ZOVA_NO_TRANSPARENT_COLOUR;
    bool hasAlpha = false;  // ZOVA_HasAlpha: the frames carry per-pixel alpha

    // A still picture counts as one frame of its own.
    int FrameCount() const { return animated ? static_cast<int>(frameDelays.size()) : 1; }
    long long TotalDuration() const;
};

PictureFacts DescribePicture(HZOVA picture, int typeCode);

}  // namespace zova::cli
