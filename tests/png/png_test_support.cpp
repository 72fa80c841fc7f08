/*
 * Decodes PNG files with libspng as a reference, and builds PNG and APNG fixtures with libpng
 * along with the pixels they should decode to. A fixture starts as raw samples, which EncodePng
 * turns into a file and ExpectedBgra into pixels, so the two must read the same sample layout.
 * SplitChunks and JoinChunks turn a file into a chunk list and back, which lets a caller alter
 * chunks in between. ApngChunks builds on these, taking the compressed data out of separately
 * encoded frames and wrapping it in animation chunks. No state is kept between calls.
 */
#include "png_test_support.h"

#include <png.h>
#include <spng.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <zlib.h>

#include "file_bytes.h"
#include "test_support.h"

namespace zova::test::png {

std::filesystem::path PngSuiteDir() {
    std::error_code error;
    // The error-code overloads make a missing or unreadable folder an empty result rather than an
    // exception.
    const auto folder = std::filesystem::absolute(std::filesystem::u8path(ZOVA_PNG_SUITE_DIR), error);
    if (error || !std::filesystem::is_directory(folder / "primary", error)) return {};
    return folder;
}

std::vector<std::filesystem::path> SuiteFiles(const std::string& folder) {
    std::vector<std::filesystem::path> files;
    const auto root = PngSuiteDir();
    if (root.empty()) return files;
    std::error_code error;
    // A folder that can't be opened gives the end iterator, so the list stays empty. The extension
    // match is case-sensitive.
    for (const auto& entry : std::filesystem::directory_iterator(root / folder, error))
        if (entry.path().extension() == ".png") files.push_back(entry.path());
    // Directory iteration has no specified order; sorting keeps runs comparable.
    std::sort(files.begin(), files.end());
    return files;
}

// Runs the libspng calls as a chain in which each step is taken only while status is still 0, so
// the first failure is the one reported. On failure only `problem` is filled in and `decoded`
// stays false.
ReferenceImage DecodeWithReference(const std::vector<uint8_t>& file) {
    ReferenceImage out;
    spng_ctx* context = spng_ctx_new(0);
    if (!context) {
        out.problem = "no libspng context";
        return out;
    }
    // As browsers and the library: an ancillary chunk with a wrong CRC is dropped.
    spng_set_crc_action(context, SPNG_CRC_ERROR, SPNG_CRC_DISCARD);
    int status = spng_set_png_buffer(context, file.data(), file.size());
    spng_ihdr header{};
    if (status == 0) status = spng_get_ihdr(context, &header);
    // The header starts zeroed, so this reads a defined value even when an earlier step failed.
    const bool wide = header.bit_depth == 16;
    const int format = wide ? SPNG_FMT_RGBA16 : SPNG_FMT_RGBA8;
    size_t size = 0;
    if (status == 0) status = spng_decoded_image_size(context, format, &size);
    std::vector<uint8_t> decoded;
    if (status == 0) {
        decoded.resize(size);
        // SPNG_DECODE_TRNS turns tRNS into alpha; without it those pixels would come out opaque.
        status = spng_decode_image(context, decoded.data(), size, format, SPNG_DECODE_TRNS);
    }
    if (status == 0) {
        spng_trns transparency{};
        // The result is kept out of `status`, because a file without tRNS is still a good decode.
        out.hasTransparencyChunk = spng_get_trns(context, &transparency) == 0;
    }
    spng_ctx_free(context);
    if (status != 0) {
        out.problem = std::string("libspng: ") + spng_strerror(status);
        return out;
    }
    out.width = header.width;
    out.height = header.height;
    out.colourType = header.color_type;
    if (wide) {
        // Host-endian 16-bit samples.
        out.rgba.resize(size / 2);
        for (size_t i = 0; i < out.rgba.size(); ++i) {
            uint16_t sample = 0;
            std::memcpy(&sample, decoded.data() + i * 2, 2);
            // Adding half the divisor rounds to nearest: 128 gives 65407 / 65535 = 0, and 129
            // gives 65662 / 65535 = 1. The largest sum, 16744192, fits in 32 bits.
            out.rgba[i] = static_cast<uint8_t>((sample * 255u + 32767u) / 65535u);
        }
    } else {
        out.rgba = std::move(decoded);
    }
    out.decoded = true;
    return out;
}

// `bgra` must hold width * height * 4 bytes with no padding between rows; only the size of `rgba`
// is checked here.
std::string CompareBgraWithRgba(const uint8_t* bgra, const std::vector<uint8_t>& rgba, uint32_t width,
                                uint32_t height) {
    if (rgba.size() != static_cast<size_t>(width) * height * 4) return "the reference has another size";
    for (size_t i = 0; i < rgba.size(); i += 4) {
        // Swaps blue and red so both sides are compared, and printed, in RGBA order.
        const uint8_t have[4] = {bgra[i + 2], bgra[i + 1], bgra[i], bgra[i + 3]};
        if (std::memcmp(have, &rgba[i], 4) == 0) continue;
        char text[160];
        // The byte offset becomes a column and row: at width 10, offset 92 is pixel 23, printed as
        // (3, 2).
        std::snprintf(text, sizeof text, "pixel (%zu, %zu): have RGBA (%u, %u, %u, %u), want (%u, %u, %u, %u)",
                      (i / 4) % width, (i / 4) / width, have[0], have[1], have[2], have[3], rgba[i], rgba[i + 1],
                      rgba[i + 2], rgba[i + 3]);
        return text;
    }
    return {};
}

int RawImage::Channels() const {
    switch (colourType) {
    case 0:
    case 3: return 1;
    case 4: return 2;
    case 2: return 3;
    default: return 4;
    }
}

namespace {

// libpng's write callback: the io pointer is the vector that EncodePng registered, and each block
// is appended to it.
void AppendBytes(png_structp writer, png_bytep data, size_t length) {
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(writer));
    out->insert(out->end(), data, data + length);
}
// Passed because libpng, given no flush function, falls back to one that treats the io pointer as
// a FILE.
void NoFlush(png_structp) {}

// Needs offset + 1 to be inside `bytes`.
uint16_t Be16(const std::vector<uint8_t>& bytes, size_t offset) {
    return static_cast<uint16_t>(bytes[offset] << 8 | bytes[offset + 1]);
}

}  // namespace

std::vector<uint8_t> EncodePng(const RawImage& image) {
    std::vector<uint8_t> file;
    png_structp writer = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(writer);
    std::vector<png_bytep> rows(image.height);
    std::vector<png_color> palette;
    // libpng reports errors by jumping back here, and the caller then gets an empty file. The
    // vectors are declared above this point so that the jump doesn't leave their scope.
    if (setjmp(png_jmpbuf(writer))) {
        png_destroy_write_struct(&writer, &info);
        return {};
    }
    png_set_write_fn(writer, &file, AppendBytes, NoFlush);
    png_set_IHDR(writer, info, image.width, image.height, image.bitDepth, image.colourType,
                 image.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    // A trailing incomplete RGB triple is left out.
    for (size_t i = 0; i + 2 < image.palette.size(); i += 3)
        palette.push_back(png_color{image.palette[i], image.palette[i + 1], image.palette[i + 2]});
    if (!palette.empty()) png_set_PLTE(writer, info, palette.data(), static_cast<int>(palette.size()));
    if (!image.transparency.empty()) {
        // For palette images tRNS is a table of alphas by index; otherwise it is one colour key of
        // 16-bit values, two bytes for grey and six for RGB, whatever the bit depth.
        if (image.colourType == 3) {
            png_set_tRNS(writer, info, image.transparency.data(), static_cast<int>(image.transparency.size()), nullptr);
        } else {
            png_color_16 key{};
            if (image.colourType == 0) {
                key.gray = Be16(image.transparency, 0);
            } else {
                key.red = Be16(image.transparency, 0);
                key.green = Be16(image.transparency, 2);
                key.blue = Be16(image.transparency, 4);
            }
            png_set_tRNS(writer, info, nullptr, 0, &key);
        }
    }
    png_write_info(writer, info);
    // Samples come one per byte, so libpng has to pack them: four 2-bit samples go in as four
    // bytes and out as one.
    if (image.bitDepth < 8) png_set_packing(writer);
    const size_t rowBytes = static_cast<size_t>(image.width) * image.Channels() * image.SampleBytes();
    // The rows point straight into `samples`, which must hold height * rowBytes bytes. The cast is
    // there for libpng's non-const row type.
    for (uint32_t y = 0; y < image.height; ++y) rows[y] = const_cast<png_bytep>(image.samples.data()) + rowBytes * y;
    // Writes all Adam7 passes itself when the image is interlaced.
    png_write_image(writer, rows.data());
    png_write_end(writer, nullptr);
    png_destroy_write_struct(&writer, &info);
    return file;
}

// Works from the raw samples alone, without any decoder, so it is an independent check.
// Interlacing changes nothing here, as samples are in plain row order.
std::vector<uint8_t> ExpectedBgra(const RawImage& image) {
    std::vector<uint8_t> out;
    const int channels = image.Channels();
    const uint32_t maximum = (1u << image.bitDepth) - 1;
    auto sample = [&](size_t pixel, int channel) -> uint32_t {
        // Byte offset of a sample: pixel 2, channel 1 of 16-bit RGB is (2 * 3 + 1) * 2 = 14.
        const size_t at = (pixel * channels + channel) * image.SampleBytes();
        return image.bitDepth == 16 ? Be16(image.samples, at) : image.samples[at];
    };
    auto to8 = [&](uint32_t value) -> uint8_t {
        if (image.bitDepth == 16) return static_cast<uint8_t>((value * 255u + 32767u) / 65535u);
        // Exact at every PNG depth up to 8, since 1, 3, 15 and 255 all divide 255: a 2-bit 2
        // becomes 170.
        return static_cast<uint8_t>(value * 255u / maximum);
    };
    const size_t pixels = static_cast<size_t>(image.width) * image.height;
    const bool keyed = !image.transparency.empty() && image.colourType != 3;
    for (size_t p = 0; p < pixels; ++p) {
        uint8_t r = 0, g = 0, b = 0, a = 255;
        switch (image.colourType) {
        case 0:
        case 4:
            r = g = b = to8(sample(p, 0));
            if (image.colourType == 4) a = to8(sample(p, 1));
            // The key is compared at full depth, before reduction: 0x8000 and 0x8001 both reduce
            // to 128, but only the one equal to the key turns transparent.
            if (keyed && sample(p, 0) == Be16(image.transparency, 0)) a = 0;
            break;
        case 2:
        case 6:
            r = to8(sample(p, 0)), g = to8(sample(p, 1)), b = to8(sample(p, 2));
            if (image.colourType == 6) a = to8(sample(p, 3));
            if (keyed && sample(p, 0) == Be16(image.transparency, 0) && sample(p, 1) == Be16(image.transparency, 2) &&
                sample(p, 2) == Be16(image.transparency, 4))
                a = 0;
            break;
        case 3: {
            const uint32_t index = sample(p, 0);
            // The index is used unscaled. Past the palette the pixel keeps its opaque black start
            // value, and past the end of tRNS it keeps alpha 255.
            if (index * 3 + 2 < image.palette.size()) {
                r = image.palette[index * 3], g = image.palette[index * 3 + 1], b = image.palette[index * 3 + 2];
                if (index < image.transparency.size()) a = image.transparency[index];
            }
            break;
        }
        }
        out.insert(out.end(), {b, g, r, a});
    }
    return out;
}

void PutBe32(std::vector<uint8_t>& out, uint32_t value) {
    out.insert(out.end(), {static_cast<uint8_t>(value >> 24), static_cast<uint8_t>(value >> 16),
                           static_cast<uint8_t>(value >> 8), static_cast<uint8_t>(value)});
}

// Walks the chunks by their length fields, checking neither signature nor CRC. It stops at the
// first chunk that doesn't fit, returning those before it.
std::vector<RawChunk> SplitChunks(const std::vector<uint8_t>& file) {
    std::vector<RawChunk> chunks;
    size_t at = 8;
    // 12 is the size of an empty chunk: length, type and CRC of four bytes each.
    while (at + 12 <= file.size()) {
        const uint32_t length =
            static_cast<uint32_t>(file[at]) << 24 | file[at + 1] << 16 | file[at + 2] << 8 | file[at + 3];
        if (at + 12 + length > file.size()) break;
        RawChunk chunk;
        chunk.type.assign(reinterpret_cast<const char*>(&file[at + 4]), 4);
        chunk.data.assign(file.begin() + at + 8, file.begin() + at + 8 + length);
        chunks.push_back(std::move(chunk));
        at += 12 + length;
    }
    return chunks;
}

std::vector<uint8_t> JoinChunks(const std::vector<RawChunk>& chunks) {
    std::vector<uint8_t> file = {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A};
    for (const RawChunk& chunk : chunks) {
        PutBe32(file, static_cast<uint32_t>(chunk.data.size()));
        file.insert(file.end(), chunk.type.begin(), chunk.type.end());
        file.insert(file.end(), chunk.data.begin(), chunk.data.end());
        // The CRC covers type and data but not the length.
        uLong crc = crc32(0L, reinterpret_cast<const Bytef*>(chunk.type.data()), 4);
        // Empty data must be skipped: its pointer may be null, and zlib's crc32 answers a null
        // buffer with the initial value, losing the type's part.
        if (!chunk.data.empty()) crc = crc32(crc, chunk.data.data(), static_cast<uInt>(chunk.data.size()));
        PutBe32(file, chunk.crc ? *chunk.crc : static_cast<uint32_t>(crc));
    }
    return file;
}

// IDAT chunks are pieces of one zlib stream cut at arbitrary points, so joining them in file order
// restores it.
std::vector<uint8_t> ImageData(const std::vector<uint8_t>& file) {
    std::vector<uint8_t> data;
    for (const RawChunk& chunk : SplitChunks(file))
        if (chunk.type == "IDAT") data.insert(data.end(), chunk.data.begin(), chunk.data.end());
    return data;
}

// Gives the 26 bytes of an fcTL: five 32-bit fields, two 16-bit delays and two single bytes.
std::vector<uint8_t> FrameControlData(uint32_t sequence, const RawFrame& frame) {
    std::vector<uint8_t> data;
    PutBe32(data, sequence);
    PutBe32(data, frame.image.width);
    PutBe32(data, frame.image.height);
    PutBe32(data, frame.x);
    PutBe32(data, frame.y);
    data.insert(data.end(),
                {static_cast<uint8_t>(frame.delayNumerator >> 8), static_cast<uint8_t>(frame.delayNumerator),
                 static_cast<uint8_t>(frame.delayDenominator >> 8), static_cast<uint8_t>(frame.delayDenominator),
                 frame.disposeOp, frame.blendOp});
    return data;
}

// `frames` must not be empty, since the first one supplies the header, palette and transparency.
std::vector<RawChunk> ApngChunks(uint32_t canvasWidth, uint32_t canvasHeight, const std::vector<RawFrame>& frames,
                                 bool defaultIsFrame, const RawImage* defaultImage, uint32_t plays) {
    const RawImage& first = frames.front().image;
    std::vector<RawChunk> chunks;
    for (const RawChunk& chunk : SplitChunks(EncodePng(first))) {
        if (chunk.type == "IHDR") {
            RawChunk header = chunk;
            std::vector<uint8_t> size;
            PutBe32(size, canvasWidth);
            PutBe32(size, canvasHeight);
            // Width and height are the first eight bytes of IHDR; the rest stays as encoded.
            // JoinChunks computes the CRC afresh, so the edit needs no other change.
            std::copy(size.begin(), size.end(), header.data.begin());
            chunks.push_back(header);
            RawChunk control{"acTL", {}, {}};
            // Counts only `frames`; a separate default image is not part of the animation.
            PutBe32(control.data, static_cast<uint32_t>(frames.size()));
            PutBe32(control.data, plays);
            chunks.push_back(control);
        } else if (chunk.type == "PLTE" || chunk.type == "tRNS") {
            chunks.push_back(chunk);
        }
    }
    // One counter runs through fcTL and fdAT together, while IDAT takes no number. Two frames with
    // the default as frame 0 give fcTL 0, two IDAT, fcTL 1, fdAT 2, fdAT 3.
    uint32_t sequence = 0;
    // A frame's data in two chunks where it can be split, as encoders split it.
    auto addData = [&](const std::vector<uint8_t>& data, bool asImageData) {
        // Five bytes split into 2 and 3. A single byte goes whole into the first part, and the
        // empty second part is skipped below.
        const size_t half = data.size() >= 2 ? data.size() / 2 : data.size();
        for (int part = 0; part < 2; ++part) {
            const auto from = data.begin() + (part == 0 ? 0 : half);
            const auto to = part == 0 ? data.begin() + half : data.end();
            if (from == to) continue;
            RawChunk chunk{asImageData ? "IDAT" : "fdAT", {}, {}};
            if (!asImageData) PutBe32(chunk.data, sequence++);
            chunk.data.insert(chunk.data.end(), from, to);
            chunks.push_back(std::move(chunk));
        }
    };
    size_t next = 0;
    if (defaultIsFrame) {
        chunks.push_back({"fcTL", FrameControlData(sequence++, frames[0]), {}});
        addData(ImageData(EncodePng(frames[0].image)), true);
        next = 1;
    } else {
        // With no default image given, the first frame's picture fills IDAT and is written again
        // as fdAT in the loop below.
        addData(ImageData(EncodePng(defaultImage ? *defaultImage : first)), true);
    }
    for (; next < frames.size(); ++next) {
        chunks.push_back({"fcTL", FrameControlData(sequence++, frames[next]), {}});
        addData(ImageData(EncodePng(frames[next].image)), false);
    }
    chunks.push_back({"IEND", {}, {}});
    return chunks;
}

}  // namespace zova::test::png
