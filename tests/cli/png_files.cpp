/*
 * Builds still and animated PNG files in memory, with zlib compressing the rows and computing the
 * chunk checksums, and reads pictures back through libspng or the library under test. Both
 * directions meet in RgbaImage, so a fixture, a decoded file and the library's own pixels can be
 * compared with each other. The writers append to one growing byte vector, so the order of their
 * calls is the order of the chunks in the file. On the reading side a failed decode leaves its
 * reason in the result, while a failed library call gives an empty image.
 */
#include "png_files.h"

#include <spng.h>
#include <zlib.h>

#include <cstdio>

#include "file_bytes.h"
#include "test_support.h"

namespace zova::test {

RgbaImage::RgbaImage(uint32_t imageWidth, uint32_t imageHeight, Rgba fill)
    : width(imageWidth), height(imageHeight) {
    // The cast comes first so that the product is taken in size_t and not in uint32_t.
    rgba.reserve(static_cast<size_t>(width) * height * 4);
    for (size_t pixel = 0; pixel < static_cast<size_t>(width) * height; ++pixel)
        rgba.insert(rgba.end(), fill.begin(), fill.end());
}

// Rows lie one after another without padding: in an image 5 wide, pixel (2, 1) starts at byte (1 *
// 5 + 2) * 4 = 28. Nothing checks the range, and an x equal to the width lands on the next row.
Rgba RgbaImage::at(uint32_t x, uint32_t y) const {
    const size_t offset = (static_cast<size_t>(y) * width + x) * 4;
    return {rgba[offset], rgba[offset + 1], rgba[offset + 2], rgba[offset + 3]};
}

void RgbaImage::set(uint32_t x, uint32_t y, Rgba colour) {
    const size_t offset = (static_cast<size_t>(y) * width + x) * 4;
    for (size_t channel = 0; channel < 4; ++channel) rgba[offset + channel] = colour[channel];
}

std::string RgbaText(Rgba colour) {
    // The longest text, with four values of 255, takes 24 characters and the terminator.
    char text[40];
    std::snprintf(text, sizeof text, "rgba(%u, %u, %u, %u)", colour[0], colour[1], colour[2], colour[3]);
    return text;
}

namespace {

constexpr uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
constexpr uint8_t kColourTypeRgb = 2;
constexpr uint8_t kColourTypeRgba = 6;

// Highest byte first, as PNG stores its integers: 700 becomes 00 00 02 BC.
void PutBe32(std::vector<uint8_t>& out, uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(value >> shift));
}

void PutBe16(std::vector<uint8_t>& out, uint16_t value) {
    out.push_back(static_cast<uint8_t>(value >> 8));
    out.push_back(static_cast<uint8_t>(value));
}

// A chunk: length (4, big-endian), type (4), data, CRC-32 of type and data (4).
void PutChunk(std::vector<uint8_t>& file, const char* type, const std::vector<uint8_t>& data) {
    PutBe32(file, static_cast<uint32_t>(data.size()));
    // An index and not a pointer, because the inserts below may move the vector's storage.
    const size_t typeAt = file.size();
    file.insert(file.end(), type, type + 4);
    file.insert(file.end(), data.begin(), data.end());
    // The length field stays outside the checksum, so a chunk without data, such as IEND, is
    // summed over its four type bytes alone.
    const uLong crc = crc32(0, file.data() + typeAt, static_cast<uInt>(4 + data.size()));
    PutBe32(file, static_cast<uint32_t>(crc));
}

// IHDR: width (4), height (4), bit depth 8, colour type, compression 0,
// filter 0, interlace 0.
std::vector<uint8_t> HeaderData(uint32_t width, uint32_t height, uint8_t colourType) {
    std::vector<uint8_t> data;
    PutBe32(data, width);
    PutBe32(data, height);
    data.insert(data.end(), {8, colourType, 0, 0, 0});
    return data;
}

// The zlib stream of the image's rows, each after filter type 0 (none).
std::vector<uint8_t> CompressedRows(const RgbaImage& image, bool withAlpha) {
    std::vector<uint8_t> rows;
    for (uint32_t y = 0; y < image.height; ++y) {
        // The filter byte makes a row one byte longer than its pixels: 5 pixels take 16 bytes as
        // RGB and 21 as RGBA.
        rows.push_back(0);
        for (uint32_t x = 0; x < image.width; ++x) {
            const Rgba pixel = image.at(x, y);
            rows.insert(rows.end(), pixel.begin(), pixel.begin() + (withAlpha ? 4 : 3));
        }
    }
    // Goes into compress2 as the room in the buffer and comes back as the bytes written, hence the
    // resize afterwards. compressBound gives the worst case, so one call is enough.
    uLongf size = compressBound(static_cast<uLong>(rows.size()));
    std::vector<uint8_t> compressed(size);
    if (compress2(compressed.data(), &size, rows.data(), static_cast<uLong>(rows.size()), Z_BEST_SPEED) != Z_OK)
        return {};
    compressed.resize(size);
    return compressed;
}

void PutSignature(std::vector<uint8_t>& file) { file.insert(file.end(), std::begin(kSignature), std::end(kSignature)); }

// fcTL: sequence (4), width (4), height (4), x (4), y (4), delay numerator
// (2), delay denominator (2), dispose op (1), blend op (1).
std::vector<uint8_t> FrameControlData(uint32_t sequence, const ApngFrame& frame) {
    // The size fields come from the frame's own image, so they agree with the rows compressed from
    // it; the data comes to 26 bytes.
    std::vector<uint8_t> data;
    PutBe32(data, sequence);
    PutBe32(data, frame.image.width);
    PutBe32(data, frame.image.height);
    PutBe32(data, frame.x);
    PutBe32(data, frame.y);
    PutBe16(data, frame.delayNumerator);
    PutBe16(data, frame.delayDenominator);
    data.push_back(frame.disposeOp);
    data.push_back(frame.blendOp);
    return data;
}

// Each shifted byte is widened to uint32_t first, since it would otherwise promote to int and a
// high top byte would reach the sign bit. The caller makes sure that four bytes remain at the
// offset.
uint32_t Be32(const std::vector<uint8_t>& bytes, size_t at) {
    return static_cast<uint32_t>(bytes[at]) << 24 | static_cast<uint32_t>(bytes[at + 1]) << 16 |
           static_cast<uint32_t>(bytes[at + 2]) << 8 | bytes[at + 3];
}

// Whether the chunks after the signature name an acTL; stops at the first
// chunk that does not fit the file.
bool HasAnimationControl(const std::vector<uint8_t>& file) {
    constexpr size_t kChunkFrame = 12;  // length, type, CRC
    size_t at = sizeof kSignature;
    // The size is tested first because the subtraction would wrap around for a file shorter than
    // 12 bytes.
    while (file.size() >= kChunkFrame && at <= file.size() - kChunkFrame) {
        const size_t length = Be32(file, at);
        // The length is compared with what is left, not added to the offset, so a huge value
        // cannot overflow the sum.
        if (length > file.size() - at - kChunkFrame) return false;
        if (std::string(file.begin() + static_cast<std::ptrdiff_t>(at + 4),
                        file.begin() + static_cast<std::ptrdiff_t>(at + 8)) == "acTL")
            return true;
        // After the signature, an IHDR with 13 bytes of data moves the offset from 8 to 33, where
        // ApngFile puts its acTL.
        at += kChunkFrame + length;
    }
    return false;
}

}  // namespace

std::vector<uint8_t> PngFile(const RgbaImage& image, bool withAlpha) {
    std::vector<uint8_t> file;
    PutSignature(file);
    // The colour type and the row layout must follow the same flag, or a decoder would expect rows
    // of another length.
    PutChunk(file, "IHDR", HeaderData(image.width, image.height, withAlpha ? kColourTypeRgba : kColourTypeRgb));
    PutChunk(file, "IDAT", CompressedRows(image, withAlpha));
    PutChunk(file, "IEND", {});
    return file;
}

std::vector<uint8_t> ApngFile(uint32_t width, uint32_t height, const std::vector<ApngFrame>& frames,
                              uint32_t plays) {
    std::vector<uint8_t> file;
    PutSignature(file);
    PutChunk(file, "IHDR", HeaderData(width, height, kColourTypeRgba));
    // acTL: number of frames (4), number of plays (4; 0 forever).
    std::vector<uint8_t> control;
    PutBe32(control, static_cast<uint32_t>(frames.size()));
    PutBe32(control, plays);
    PutChunk(file, "acTL", control);
    // One counter serves fcTL and fdAT together, while IDAT carries no number: three frames give
    // fcTL 0, IDAT, fcTL 1, fdAT 2, fcTL 3, fdAT 4.
    uint32_t sequence = 0;
    for (size_t index = 0; index < frames.size(); ++index) {
        PutChunk(file, "fcTL", FrameControlData(sequence++, frames[index]));
        const std::vector<uint8_t> rows = CompressedRows(frames[index].image, true);
        if (index == 0) {
            PutChunk(file, "IDAT", rows);
            continue;
        }
        // fdAT: sequence (4), then the frame's zlib stream.
        std::vector<uint8_t> data;
        PutBe32(data, sequence++);
        data.insert(data.end(), rows.begin(), rows.end());
        PutChunk(file, "fdAT", data);
    }
    PutChunk(file, "IEND", {});
    return file;
}

DecodedPng DecodePngFile(const std::filesystem::path& file) {
    DecodedPng out;
    const std::vector<uint8_t> bytes = ReadFileBytes(file);
    if (bytes.empty()) {
        out.problem = "the file is empty or missing";
        return out;
    }
    out.animated = HasAnimationControl(bytes);
    spng_ctx* context = spng_ctx_new(0);
    if (!context) {
        out.problem = "no libspng context";
        return out;
    }
    // From here each step runs only while the status is 0, so the first failure is the one
    // reported once the context is freed. The context reads from the byte vector, which therefore
    // has to outlive it.
    int status = spng_set_png_buffer(context, bytes.data(), bytes.size());
    spng_ihdr header{};
    if (status == 0) status = spng_get_ihdr(context, &header);
    size_t size = 0;
    if (status == 0) status = spng_decoded_image_size(context, SPNG_FMT_RGBA8, &size);
    if (status == 0) {
        out.image.width = header.width;
        out.image.height = header.height;
        out.image.rgba.resize(size);
        // The tRNS flag turns a transparency chunk into alpha values, so such files compare like
        // RGBA ones.
        status = spng_decode_image(context, out.image.rgba.data(), size, SPNG_FMT_RGBA8, SPNG_DECODE_TRNS);
    }
    spng_ctx_free(context);
    if (status != 0) {
        out.problem = std::string("libspng: ") + spng_strerror(status);
        // The pixels were sized before decoding, so a failure there would otherwise leave a partly
        // filled image behind.
        out.image = {};
        return out;
    }
    out.colourType = header.color_type;
    out.bitDepth = header.bit_depth;
    out.decoded = true;
    return out;
}

RgbaImage LibraryPixels(HZOVA picture, int frame) {
    // Starts at zero so that a call that sets no size ends in the empty image below.
    SIZE size{0, 0};
    ZOVA_GetPictureSize(picture, &size);
    if (size.cx <= 0 || size.cy <= 0) return {};
    const size_t stride = static_cast<size_t>(size.cx) * 4;
    std::vector<uint8_t> bgra(stride * static_cast<size_t>(size.cy));
    if (ZOVA_CopyPixels(picture, frame, bgra.data(), static_cast<int>(stride), static_cast<DWORD>(bgra.size()), 0) != 1)
        return {};
    // The fill only gives the buffer its size, as the loop overwrites every byte.
    RgbaImage image(static_cast<uint32_t>(size.cx), static_cast<uint32_t>(size.cy), kClear);
    // Both buffers are unpadded, so one offset serves both; red and blue change places, and bytes
    // 10 20 30 255 become 30 20 10 255.
    for (size_t pixel = 0; pixel < bgra.size(); pixel += 4) {
        image.rgba[pixel] = bgra[pixel + 2];
        image.rgba[pixel + 1] = bgra[pixel + 1];
        image.rgba[pixel + 2] = bgra[pixel];
        image.rgba[pixel + 3] = bgra[pixel + 3];
    }
    return image;
}

RgbaImage LoadedPixels(const std::filesystem::path& file, int frame, DWORD flags) {
    const HZOVA picture = ZOVA_LoadPictureFileEx(WidePath(file).c_str(), flags);
    if (picture <= 0) return {};
    // The pixels are copied into the image before the handle is freed, so the result does not
    // depend on the picture.
    RgbaImage image = LibraryPixels(picture, frame);
    ZOVA_FreePicture(picture);
    return image;
}

std::string CompareImages(const RgbaImage& have, const RgbaImage& want) {
    // Sizes are settled first because the loops below use the wanted bounds to index both images.
    // Two empty images count as equal, so a caller should check separately that loading worked.
    if (have.width != want.width || have.height != want.height) {
        return "have " + std::to_string(have.width) + "x" + std::to_string(have.height) + ", want " +
               std::to_string(want.width) + "x" + std::to_string(want.height);
    }
    for (uint32_t y = 0; y < want.height; ++y) {
        for (uint32_t x = 0; x < want.width; ++x) {
            if (have.at(x, y) != want.at(x, y)) {
                return "at " + std::to_string(x) + "," + std::to_string(y) + ": have " + RgbaText(have.at(x, y)) +
                       ", want " + RgbaText(want.at(x, y));
            }
        }
    }
    return {};
}

}  // namespace zova::test
