/*
 * Builds small PNG and animated PNG files in memory, byte by byte, with zlib supplying only the
 * checksums and the compression. Each file starts as the signature and grows by appended chunks,
 * so the order of the calls is the order in the file. Pixel bytes come from a seeded generator,
 * which makes the same files on every run. The animations differ in colour type and in whether the
 * default image takes part.
 */
#include "png_seeds.h"

#include <zlib.h>

namespace zova::fuzz {
namespace {

using Bytes = std::vector<uint8_t>;

void PutBe32(Bytes& out, uint32_t value) {
    out.insert(out.end(), {static_cast<uint8_t>(value >> 24), static_cast<uint8_t>(value >> 16),
                           static_cast<uint8_t>(value >> 8), static_cast<uint8_t>(value)});
}

// The length counts the data alone, while the checksum covers type and data. `type` must have at
// least four characters.
void Chunk(Bytes& out, const char* type, const Bytes& data) {
    PutBe32(out, static_cast<uint32_t>(data.size()));
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    uLong crc = crc32(0L, reinterpret_cast<const Bytef*>(type), 4);
    // An empty vector may hand out a null pointer, for which crc32 returns its start value and
    // would lose the checksum of the type; IEND takes this path.
    if (!data.empty()) crc = crc32(crc, data.data(), static_cast<uInt>(data.size()));
    PutBe32(out, static_cast<uint32_t>(crc));
}

Bytes Header(uint32_t width, uint32_t height, uint8_t depth, uint8_t colourType) {
    Bytes data;
    PutBe32(data, width);
    PutBe32(data, height);
    data.insert(data.end(), {depth, colourType, 0, 0, 0});
    return data;
}

// Rows of `bytesPerPixel` bytes a pixel (8-bit samples), each with filter 0, deflated.
Bytes ImageData(uint32_t width, uint32_t height, int bytesPerPixel, uint32_t seed) {
    Bytes raw;
    for (uint32_t y = 0; y < height; ++y) {
        raw.push_back(static_cast<uint8_t>(y % 5));  // every filter type in turn
        for (uint32_t i = 0; i < width * static_cast<uint32_t>(bytesPerPixel); ++i) {
            // Wraps modulo 2^32. The top byte is used because the low bits of such a generator
            // repeat after short periods; seed 1 gives 60 first.
            seed = seed * 1664525u + 1013904223u;
            raw.push_back(static_cast<uint8_t>(seed >> 24));
        }
    }
    // compress2 reads `size` as the room available and writes back the length used, so the buffer
    // starts at the worst case and is trimmed afterwards.
    uLongf size = compressBound(static_cast<uLong>(raw.size()));
    Bytes packed(size);
    compress2(packed.data(), &size, raw.data(), static_cast<uLong>(raw.size()), 9);
    packed.resize(size);
    return packed;
}

Bytes FrameControl(uint32_t sequence, uint32_t width, uint32_t height, uint32_t x, uint32_t y, uint8_t dispose,
                   uint8_t blend) {
    Bytes data;
    PutBe32(data, sequence);
    PutBe32(data, width);
    PutBe32(data, height);
    PutBe32(data, x);
    PutBe32(data, y);
    // The delay is the fraction 1/20 of a second, 50 ms, in two 16-bit fields.
    data.insert(data.end(), {0, 1, 0, 20, dispose, blend});
    return data;
}

Bytes Signature() { return {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A}; }

// A 16 x 12 animation of 4 frames, RGBA or palette; the default image the
// first frame or not.
Bytes Animation(bool palette, bool defaultIsFrame) {
    const int bytesPerPixel = palette ? 1 : 4;
    Bytes file = Signature();
    Chunk(file, "IHDR", Header(16, 12, 8, palette ? 3 : 6));
    Bytes control;
    // Four frames, played forever. The count must match the frames written below: the default
    // image and three more, or four without it.
    PutBe32(control, 4);
    PutBe32(control, 0);
    Chunk(file, "acTL", control);
    if (palette) {
        Bytes colours;
        for (int i = 0; i < 256; ++i)
            colours.insert(colours.end(),
                           {static_cast<uint8_t>(i), static_cast<uint8_t>(255 - i), static_cast<uint8_t>(i * 3)});
        Chunk(file, "PLTE", colours);
        // Alpha for indices 0 to 3 only; the PNG rules make the other 252 opaque.
        Chunk(file, "tRNS", {0, 64, 128, 192});
    }
    // fcTL and fdAT chunks share this one count, without gaps. With the default image as a frame,
    // its fcTL takes 0 and the next frame 1 and 2; otherwise the first placed frame takes 0 and 1.
    uint32_t sequence = 0;
    if (defaultIsFrame) Chunk(file, "fcTL", FrameControl(sequence++, 16, 12, 0, 0, 0, 0));
    Chunk(file, "IDAT", ImageData(16, 12, bytesPerPixel, 1));
    struct Placed {
        uint32_t width, height, x, y;
        uint8_t dispose, blend;
    };
    const Placed frames[] = {{8, 6, 2, 3, 1, 1}, {16, 12, 0, 0, 2, 0}, {5, 5, 11, 7, 2, 1}, {3, 4, 0, 8, 0, 1}};
    for (size_t i = 0; i < (defaultIsFrame ? 3u : 4u); ++i) {
        const Placed& f = frames[i];
        Chunk(file, "fcTL", FrameControl(sequence++, f.width, f.height, f.x, f.y, f.dispose, f.blend));
        Bytes data;
        PutBe32(data, sequence++);
        const Bytes pixels = ImageData(f.width, f.height, bytesPerPixel, static_cast<uint32_t>(i + 2));
        data.insert(data.end(), pixels.begin(), pixels.end());
        Chunk(file, "fdAT", data);
    }
    Chunk(file, "IEND", {});
    return file;
}

}  // namespace

std::vector<std::pair<std::string, Bytes>> PngSeeds() {
    std::vector<std::pair<std::string, Bytes>> out;
    {
        Bytes file = Signature();
        Chunk(file, "IHDR", Header(20, 9, 8, 2));
        Chunk(file, "tEXt", {'s', 'e', 'e', 'd', 0, 'p', 'n', 'g'});
        Chunk(file, "IDAT", ImageData(20, 9, 3, 9));
        Chunk(file, "IEND", {});
        out.push_back({"still_rgb_20x9", file});
    }
    out.push_back({"apng_rgba_default_frame", Animation(false, true)});
    out.push_back({"apng_rgba_default_apart", Animation(false, false)});
    out.push_back({"apng_palette_default_frame", Animation(true, true)});
    return out;
}

}  // namespace zova::fuzz
