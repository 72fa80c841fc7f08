/*
 * Turns bitmaps, files and byte buffers into owned pictures, and reads back the facts about a
 * loaded one. Both loaders run their own checks first, each returning early with its own message,
 * and call the library only when these pass. They then share one step that turns the returned
 * handle and last error into either a picture or an error text. The type code is set before that
 * step, because the failure text names the type.
 */
#include "picture.h"

#include <algorithm>
#include <fstream>
#include <initializer_list>
#include <numeric>
#include <system_error>

#include "failure_reason.h"
#include "wide_text.h"

namespace zova::cli {

Picture PictureFromBitmap(HBITMAP bitmap) {
    const HZOVA handle = HZOVAFromHBITMAP(bitmap);
    // Folds both failure results, 0 and -1, into the empty picture.
    return Picture(handle > 0 ? handle : 0);
}

const char* TypeName(int typeCode) {
    switch (typeCode) {
    case ZOVA_TYPE_BITMAP: return "BMP";
    case ZOVA_TYPE_JPEG: return "JPEG";
    case ZOVA_TYPE_GIF: return "GIF";
    case ZOVA_TYPE_PNG: return "PNG";
    default: return "unknown";
    }
}

namespace {

// The picture a load gave, or why there is none: `failure` is the last
// error the library left, read right after the call.
void TakeLoadResult(LoadedPicture& loaded, HZOVA handle, DWORD failure) {
    // Tested before the `<= 0` branch, which would also catch -1 and explain it with the last
    // error instead of the full table.
    if (handle == -1) {
        loaded.error = "could not be loaded: the library's picture table is full";
    } else if (handle <= 0) {
        loaded.error = LoadFailureText(failure, TypeName(loaded.typeCode));
    } else {
        loaded.picture = Picture(handle);
    }
}

}  // namespace

LoadedPicture LoadPicture(const std::filesystem::path& file, DWORD flags) {
    LoadedPicture loaded;
    const std::optional<WideString> wideName = WidePath(file);
    if (!wideName) {
        loaded.error = "the name is not valid UTF-8, so the library cannot be given it";
        return loaded;
    }
    // The library tells types apart by the name alone.
    loaded.typeCode = ZOVA_GetPictureFileType(wideName->c_str());

    // With an error code, status does not throw. A failure other than a missing file passes both
    // tests below and is left to the trial open.
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(file, error);
    if (status.type() == std::filesystem::file_type::not_found) {
        loaded.error = "not found";
        return loaded;
    }
    if (status.type() == std::filesystem::file_type::directory) {
        loaded.error = "is a folder, not a picture file";
        return loaded;
    }
    // Comes after the existence test, so a missing `notes.txt` is reported as not found rather
    // than as an unreadable type.
    if (loaded.typeCode == ZOVA_TYPE_UNKNOWN) {
        loaded.error = "not a picture the library reads (it reads .bmp, .jpg, .jpeg, .gif and .png files)";
        return loaded;
    }
    if (!std::ifstream(file, std::ios::binary)) {
        loaded.error = "could not be opened for reading";
        return loaded;
    }

    // The handle is stored in its own statement because arguments have no fixed order: with both
    // calls in one list, GetLastError could run before the load.
    const HZOVA handle = ZOVA_LoadPictureFileEx(wideName->c_str(), flags);
    TakeLoadResult(loaded, handle, GetLastError());
    return loaded;
}

int TypeOfContent(std::span<const uint8_t> start) {
    const auto starts = [&start](std::initializer_list<uint8_t> prefix) {
        // The length test keeps std::equal from reading past the end of a short input, which
        // simply matches nothing.
        return start.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), start.begin());
    };
    if (starts({'B', 'M'})) return ZOVA_TYPE_BITMAP;
    if (starts({'G', 'I', 'F', '8'})) return ZOVA_TYPE_GIF;
    if (starts({0xFF, 0xD8, 0xFF})) return ZOVA_TYPE_JPEG;
    if (starts({0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A})) return ZOVA_TYPE_PNG;
    return ZOVA_TYPE_UNKNOWN;
}

LoadedPicture LoadPictureFromBytes(const std::vector<uint8_t>& bytes, DWORD flags) {
    LoadedPicture loaded;
    loaded.typeCode = TypeOfContent(bytes);
    // Empty bytes also have an unknown type, so this test must come first to give its own message.
    if (bytes.empty()) {
        loaded.error = "nothing to read: the input is empty";
        return loaded;
    }
    if (loaded.typeCode == ZOVA_TYPE_UNKNOWN) {
        loaded.error = "not a picture the library reads (BMP, JPEG, GIF and PNG files, told by their first bytes)";
        return loaded;
    }
    // The library takes a 32-bit count; the cast below would turn 0x100000001 bytes into 1.
    if (bytes.size() > 0xFFFFFFFFu) {
        loaded.error = "too large to be read from memory";
        return loaded;
    }
    const HZOVA handle = ZOVA_LoadPictureMemory(bytes.data(), static_cast<DWORD>(bytes.size()), flags);
    TakeLoadResult(loaded, handle, GetLastError());
    return loaded;
}

long long PictureFacts::TotalDuration() const {
    // The 0LL makes the sum 64-bit: two delays of 2,000,000,000 give 4,000,000,000, which would
    // overflow an int. No frames give 0.
    return std::accumulate(frameDelays.begin(), frameDelays.end(), 0LL);
}

PictureFacts DescribePicture(HZOVA picture, int typeCode) {
    PictureFacts facts;
    facts.typeCode = typeCode;
    ZOVA_GetPictureSize(picture, &facts.size);
    const int frameCount = ZOVA_GetFrameCount(picture);
    // A count of zero or less means a still picture: the loop is skipped, the delays stay empty
    // and FrameCount() answers 1.
    facts.animated = frameCount > 0;
    for (int frame = 0; frame < frameCount; ++frame) {
        facts.frameDelays.push_back(ZOVA_GetFrameDelayTime(picture, frame));
    }
    facts.loopCount = ZOVA_GetLoopCount(picture);
    facts.transparentColour = ZOVA_GetTransparentColour(picture);
    facts.hasAlpha = ZOVA_HasAlpha(picture) == 1;
    return facts;
}

}  // namespace zova::cli
