/*
 * Wraps one frame's compressed data in a complete still PNG in memory, so that the ordinary still
 * decoder can read it. BuildFramePng first adds up the exact size, then writes the chunks through
 * AppendChunk; DecodeApngFrame hands the temporary file to DecodeStill.
 */
#include "png/apng_frame_png.h"

#include <cstring>
#include <new>

#include "png/png_chunks.h"

namespace zova::png {
namespace {

void AppendBe32(std::vector<uint8_t>& out, uint32_t value) {
    const uint8_t bytes[4] = {static_cast<uint8_t>(value >> 24), static_cast<uint8_t>(value >> 16),
                              static_cast<uint8_t>(value >> 8), static_cast<uint8_t>(value)};
    out.insert(out.end(), bytes, bytes + 4);
}

// Length, type, data and the CRC of type and data.
void AppendChunk(std::vector<uint8_t>& out, uint32_t type, std::span<const uint8_t> data) {
    // The length counts the data alone, without type and CRC.
    AppendBe32(out, static_cast<uint32_t>(data.size()));
    AppendBe32(out, type);
    out.insert(out.end(), data.begin(), data.end());
    AppendBe32(out, ChunkCrc(type, data));
}

void PutBe32(uint8_t* out, uint32_t value) {
    out[0] = static_cast<uint8_t>(value >> 24);
    out[1] = static_cast<uint8_t>(value >> 16);
    out[2] = static_cast<uint8_t>(value >> 8);
    out[3] = static_cast<uint8_t>(value);
}

}  // namespace

DWORD BuildFramePng(const ApngAnimation& animation, size_t index, std::vector<uint8_t>& file) {
    if (!animation.animated() || index >= animation.frames.size()) return ERROR_INVALID_PARAMETER;
    const ApngFrameControl& control = animation.frames[index].control;
    const std::span<const std::span<const uint8_t>> pieces = animation.FrameData(index);
    // A frame with one piece of 100 bytes and no palette or transparency takes 8 + (12 + 13) + 12
    // + (12 + 100) = 157 bytes.
    uint64_t size = kSignatureBytes + (kChunkFrameBytes + kImageHeaderBytes) + kChunkFrameBytes;
    if (!animation.palette.empty()) size += kChunkFrameBytes + animation.palette.size();
    if (!animation.transparency.empty()) size += kChunkFrameBytes + animation.transparency.size();
    for (const auto& piece : pieces) size += kChunkFrameBytes + piece.size();
    // Where size_t has 32 bits, the cast for reserve would otherwise cut the sum.
    if (size > SIZE_MAX) return ERROR_NOT_ENOUGH_MEMORY;

    const ImageHeader& header = animation.header;
    // Bytes 10 and 11, the compression and filter methods, stay 0, the value PNG defines for both.
    uint8_t imageHeader[kImageHeaderBytes] = {};
    PutBe32(imageHeader, control.width);
    PutBe32(imageHeader + 4, control.height);
    imageHeader[8] = header.bitDepth;
    imageHeader[9] = header.colourType;
    imageHeader[12] = header.interlace;
    try {
        std::vector<uint8_t> built;
        built.reserve(static_cast<size_t>(size));
        built.insert(built.end(), kSignature, kSignature + kSignatureBytes);
        AppendChunk(built, kIHDR, imageHeader);
        // PNG requires PLTE before tRNS and both before the first IDAT.
        if (!animation.palette.empty()) AppendChunk(built, kPLTE, animation.palette);
        if (!animation.transparency.empty()) AppendChunk(built, kTRNS, animation.transparency);
        // The pieces are parts of one zlib stream, so they must stay in order with no other chunk
        // between them.
        for (const auto& piece : pieces) AppendChunk(built, kIDAT, piece);
        AppendChunk(built, kIEND, {});
        // Swapped in only when complete: on a failure the caller's vector is as it was.
        file.swap(built);
    } catch (const std::bad_alloc&) {
        return ERROR_NOT_ENOUGH_MEMORY;
    }
    return ERROR_SUCCESS;
}

DWORD DecodeApngFrame(const ApngAnimation& animation, size_t index, StillImage& image) {
    std::vector<uint8_t> file;
    const DWORD built = BuildFramePng(animation, index, file);
    if (built != ERROR_SUCCESS) return built;
    return DecodeStill(file, image);
}

}  // namespace zova::png
