#include "picture.h"

#include <fstream>
#include <numeric>
#include <system_error>

#include "wide_text.h"

namespace zova::cli {

Picture PictureFromBitmap(HBITMAP bitmap) {
    const HZOVA handle = HZOVAFromHBITMAP(bitmap);
    return Picture(handle > 0 ? handle : 0);
}

const char* TypeName(int typeCode) {
    switch (typeCode) {
    case ZOVA_TYPE_BITMAP: return "BMP";
    case ZOVA_TYPE_JPEG: return "JPEG";
    case ZOVA_TYPE_GIF: return "GIF";
    default: return "unknown";
    }
}

LoadedPicture LoadPicture(const std::filesystem::path& file) {
    LoadedPicture loaded;
    const std::optional<WideString> wideName = WidePath(file);
    if (!wideName) {
        loaded.error = "the name is not valid UTF-8, so the library cannot be given it";
        return loaded;
    }
    // The library tells types apart by the name alone.
    loaded.typeCode = ZOVA_GetPictureFileType(wideName->c_str());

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
    if (loaded.typeCode == ZOVA_TYPE_UNKNOWN) {
        loaded.error = "not a picture the library reads (it reads .bmp, .jpg, .jpeg and .gif files)";
        return loaded;
    }
    if (!std::ifstream(file, std::ios::binary)) {
        loaded.error = "could not be opened for reading";
        return loaded;
    }

    const HZOVA handle = ZOVA_LoadPictureFile(wideName->c_str());
    if (handle == -1) {
        loaded.error = "could not be loaded: the library's picture table is full";
        return loaded;
    }
    if (handle <= 0) {
        loaded.error = std::string("could not be decoded as a ") + TypeName(loaded.typeCode) + " picture";
        return loaded;
    }
    loaded.picture = Picture(handle);
    return loaded;
}

long long PictureFacts::TotalDuration() const {
    return std::accumulate(frameDelays.begin(), frameDelays.end(), 0LL);
}

PictureFacts DescribePicture(HZOVA picture, int typeCode) {
    PictureFacts facts;
    facts.typeCode = typeCode;
    ZOVA_GetPictureSize(picture, &facts.size);
    const int frameCount = ZOVA_GetFrameCount(picture);
    facts.animated = frameCount > 0;
    for (int frame = 0; frame < frameCount; ++frame) {
        facts.frameDelays.push_back(ZOVA_GetFrameDelayTime(picture, frame));
    }
    return facts;
}

}  // namespace zova::cli
