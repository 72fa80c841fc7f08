// The single-image reader: its own byte source (first_image_source), sub-block
// reader (first_image_sub_blocks), bit reader (first_image_bits), LZW decoder
// (first_image_lzw) and raster fill (first_image_fill). Of the animated
// decoder's code it shares only the row order of interlaced images.
//
// What it reads, in order (the file's bytes, in pieces):
//   6 bytes    "GIF" "87a"|"89a"
//   7 bytes    logical screen descriptor; only the packed byte (the fifth) is
//              used: bit 7 global colour table of 2^((packed & 7) + 1) entries
//   3 x n      global colour table
//   blocks     '!' label sub-blocks... (skipped), ',' the image, any other
//              byte ignored (the trailer included)
//   9 bytes    image descriptor: left, top (ignored), width, height, packed
//              (bit 7 local colour table, bit 6 interlaced)
//   3 x n      local colour table
//   1 byte     LZW minimum code size, then the data sub-blocks
#include "gif/first_image/first_image_reader.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

#include "gif/first_image/first_image_bits.h"
#include "gif/first_image/first_image_fill.h"
#include "gif/first_image/first_image_lzw.h"
#include "gif/first_image/first_image_source.h"
#include "gif/first_image/first_image_sub_blocks.h"
#include "gif/first_image/gif_size_limits.h"
#include "zova_byte_cursor.h"

namespace zova {
namespace {

using gif::ByteSource;

// All working state of one read, made fresh for it: a file decodes the same
// whatever was read before it or beside it on another thread.
struct ReaderState {
    // The global colour table; kept as it was when a file has none.
    gif::ColourPlanes globalPlanes;
    gif::SubBlockReader subBlocks;
    gif::CodeBitReader bits;
    gif::ColourIndexDecoder indices;
};

bool ReadColourPlanes(const ByteSource& file, int count, gif::ColourPlanes& planes) {
    for (int i = 0; i < count; ++i) {
        uint8_t entry[3];
        if (!file.Read(entry, 3)) return false;
        planes.plane[0][i] = entry[0];
        planes.plane[1][i] = entry[1];
        planes.plane[2][i] = entry[2];
    }
    return true;
}

// No raster, for the reason given (when the caller asked for it).
HeapBytes Refused(DWORD* failure, DWORD reason) {
    if (failure) *failure = reason;
    return nullptr;
}

HeapBytes ReadFirstImage(const ByteSource& file, int32_t* width, int32_t* height, DWORD* failure) {
    // Whatever the reader cannot read or make sense of.
    constexpr DWORD kUndecodable = ERROR_INVALID_DATA;
    // A file without any colour table is black, not coloured by an earlier
    // file's global table. The state is tens of kilobytes: from the heap.
    const std::unique_ptr<ReaderState> state(new (std::nothrow) ReaderState{});
    if (!state) return Refused(failure, ERROR_NOT_ENOUGH_MEMORY);
    ReaderState& reader = *state;
    uint8_t signature[6];
    if (!file.Read(signature, 6)) return Refused(failure, kUndecodable);
    if (std::memcmp(signature, "GIF", 3) != 0 ||
        (std::memcmp(signature + 3, "87a", 3) != 0 && std::memcmp(signature + 3, "89a", 3) != 0))
        return Refused(failure, kUndecodable);
    uint8_t screen[7];
    if (!file.Read(screen, 7)) return Refused(failure, kUndecodable);
    if ((screen[4] & 0x80) && !ReadColourPlanes(file, 1 << ((screen[4] & 7) + 1), reader.globalPlanes))
        return Refused(failure, kUndecodable);

    for (;;) {
        uint8_t introducer = 0;
        if (!file.Read(&introducer, 1)) return Refused(failure, kUndecodable);
        if (introducer == 0x21) {
            uint8_t label = 0;
            if (!file.Read(&label, 1)) return Refused(failure, kUndecodable);
            reader.subBlocks.SkipExtension(file, label);
            continue;
        }
        if (introducer == 0x2C) break;
    }

    uint8_t descriptor[9];
    if (!file.Read(descriptor, 9)) return Refused(failure, kUndecodable);
    const int32_t imageWidth = ReadLe16(descriptor, 4);
    const int32_t imageHeight = ReadLe16(descriptor, 6);
    const bool localTable = (descriptor[8] & 0x80) != 0;
    const bool interlaced = (descriptor[8] & 0x40) != 0;

    // Refused before any memory is taken when the picture could never become
    // a bitmap: over the picture budget.
    size_t rasterBytes = 0;
    if (!gif::RgbRasterBytes(imageWidth, imageHeight, rasterBytes)) return Refused(failure, ERROR_NOT_ENOUGH_MEMORY);
    // Zero-filled: pixels the data never reaches are black.
    HeapBytes raster(static_cast<uint8_t*>(std::calloc(rasterBytes > 0 ? rasterBytes : 1, 1)));
    if (!raster) return Refused(failure, ERROR_NOT_ENOUGH_MEMORY);

    // Entries a local table does not list are black rather than undefined.
    gif::ColourPlanes localPlanes{};
    const gif::ColourPlanes* planes = &reader.globalPlanes;
    if (localTable) {
        if (!ReadColourPlanes(file, 1 << ((descriptor[8] & 7) + 1), localPlanes)) return Refused(failure, kUndecodable);
        planes = &localPlanes;
    }
    const gif::ImageDataReaders readers{reader.subBlocks, reader.bits, reader.indices};
    if (!gif::FillRaster(file, readers, imageWidth, imageHeight, interlaced, *planes, raster.get()))
        return Refused(failure, kUndecodable);

    *width = imageWidth;
    *height = imageHeight;
    return raster;
}

}  // namespace

HeapBytes ReadFirstGifImage(std::span<const uint8_t> bytes, int32_t* width, int32_t* height, DWORD* failure) {
    const ByteSource source(bytes);
    return ReadFirstImage(source, width, height, failure);
}

}  // namespace zova
