#include "png/png_saver.h"

#include <vector>

#include "picture/frame_pixels.h"
#include "picture/whole_file_write.h"
#include "png/png_encoder.h"

namespace zova {
namespace {

// The frame's rows handed to the encoder as it asks for them, so that no
// copy of the whole picture is made on the way.
class FrameRowSource final : public png::PngRowSource {
public:
    explicit FrameRowSource(FrameRows& rows) : rows_(rows) {}
    const uint8_t* Row(uint32_t y) override {
        const uint8_t* row = rows_.Row(static_cast<int32_t>(y));
        if (!row) failure_ = GetLastError();
        return row;
    }
    DWORD failure() const override { return failure_; }

private:
    FrameRows& rows_;
    DWORD failure_ = ERROR_INVALID_DATA;
};

}  // namespace

DWORD SavePngFile(HBITMAP bitmap, bool hasAlpha, int32_t width, int32_t height, LPCWSTR fileName) {
    if (!fileName || !fileName[0]) return ERROR_INVALID_PARAMETER;
    if (width <= 0 || height <= 0) return ERROR_INVALID_DATA;
    std::vector<uint8_t> file;
    {
        // The pixels are not needed while the file is written.
        FrameRows rows(bitmap, hasAlpha, width, height);
        if (!rows.Open()) return GetLastError();
        FrameRowSource source(rows);
        const DWORD encoded =
            png::EncodePng(source, static_cast<uint32_t>(width), static_cast<uint32_t>(height), hasAlpha, file);
        if (encoded != ERROR_SUCCESS) return encoded;
    }
    return WriteWholeFile(fileName, {file});
}

}  // namespace zova
