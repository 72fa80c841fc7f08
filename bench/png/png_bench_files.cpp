/*
 * Builds the PNG inputs for a benchmark entirely in memory: a corpus JPEG is decoded, reshaped
 * into several pixel layouts and encoded by libpng, and two further pictures are drawn from
 * arithmetic alone. The common currency is Raster, an uncompressed picture with its own format
 * description; the decoder, the converters and the drawing functions each produce one, and
 * EncodePng turns it into file bytes. Converters take their source by const reference and return a
 * new Raster, so one decoded photo can feed several variants. Nothing is written to disk.
 */
#include "png/png_bench_files.h"

#include <png.h>

#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <cstring>

#include <jpeglib.h>

namespace zova::bench {
namespace {

constexpr const char* kPhotoSource = "pillow_xmp_test.jpg";

// The fields must agree with each other, since EncodePng trusts them: samples holds width x height
// x channels values without row padding, and indexed goes with one channel and a filled palette.
// The defaults describe 8-bit RGB, which is why Screenshot sets only the size and the samples.
struct Raster {
    uint32_t width = 0;
    uint32_t height = 0;
    int channels = 3;  // 1 grey, 2 grey+alpha, 3 RGB, 4 RGBA; or 1 index
    // Depths below 8 change only the file, not the memory layout: samples still holds one whole
    // byte per index.
    int bitDepth = 8;
    // Takes precedence over channels when EncodePng picks the colour type; otherwise a one-channel
    // raster would be written as grey.
    bool indexed = false;
    bool interlaced = false;
    std::vector<png_color> palette;
    // May be shorter than the palette: PNG treats entries without a tRNS value as opaque. Empty
    // means no tRNS chunk at all.
    std::vector<uint8_t> paletteAlpha;
    std::vector<uint8_t> samples;  // rows of width x channels samples (16-bit: big-endian pairs)
};

// libjpeg-turbo decodes the photo to RGB at `scale` times its size.
bool DecodeJpeg(const std::string& path, unsigned scale, Raster& out) {
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return false;
    jpeg_decompress_struct codec{};
    jpeg_error_mgr errors{};
    // The standard error manager ends the process on a fatal decoding error, so a false result
    // means only that the file could not be opened.
    codec.err = jpeg_std_error(&errors);
    jpeg_create_decompress(&codec);
    jpeg_stdio_src(&codec, file);
    jpeg_read_header(&codec, TRUE);
    codec.out_color_space = JCS_RGB;
    codec.scale_num = scale;
    codec.scale_denom = 1;
    // The output size, with the scale applied, is settled by this call, so the sample buffer can
    // be sized only after it.
    jpeg_start_decompress(&codec);
    out.width = codec.output_width;
    out.height = codec.output_height;
    out.channels = 3;
    out.samples.assign(static_cast<size_t>(out.width) * out.height * 3, 0);
    while (codec.output_scanline < codec.output_height) {
        // jpeg_read_scanlines advances output_scanline, so the destination has to be worked out
        // afresh for each row.
        JSAMPROW row = out.samples.data() + static_cast<size_t>(codec.output_scanline) * out.width * 3;
        jpeg_read_scanlines(&codec, &row, 1);
    }
    jpeg_finish_decompress(&codec);
    jpeg_destroy_decompress(&codec);
    std::fclose(file);
    return true;
}

void AppendBytes(png_structp writer, png_bytep data, png_size_t length) {
    // The io pointer is the vector object itself, not its storage, so it stays valid when the
    // vector reallocates while growing.
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(writer));
    out->insert(out->end(), data, data + length);
}

// Passed because libpng replaces a null flush callback with its stdio one, which would treat the
// vector pointer as a FILE.
void NoFlush(png_structp) {}

// The raster as a PNG file, written by libpng's classic API.
std::vector<uint8_t> EncodePng(const Raster& raster) {
    std::vector<uint8_t> file;
    png_structp writer = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(writer);
    // With no error callback given, libpng reports a fatal error by jumping back here; the result
    // is then an empty vector rather than a partial file.
    if (setjmp(png_jmpbuf(writer))) {
        png_destroy_write_struct(&writer, &info);
        return {};
    }
    png_set_write_fn(writer, &file, AppendBytes, NoFlush);
    int colourType = PNG_COLOR_TYPE_RGB;
    if (raster.indexed)
        colourType = PNG_COLOR_TYPE_PALETTE;
    else if (raster.channels == 1)
        colourType = PNG_COLOR_TYPE_GRAY;
    else if (raster.channels == 2)
        colourType = PNG_COLOR_TYPE_GRAY_ALPHA;
    else if (raster.channels == 4)
        colourType = PNG_COLOR_TYPE_RGB_ALPHA;
    png_set_IHDR(writer, info, raster.width, raster.height, raster.bitDepth, colourType,
                 raster.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    if (raster.indexed) {
        png_set_PLTE(writer, info, raster.palette.data(), static_cast<int>(raster.palette.size()));
        if (!raster.paletteAlpha.empty())
            png_set_tRNS(writer, info, raster.paletteAlpha.data(), static_cast<int>(raster.paletteAlpha.size()),
                         nullptr);
    }
    png_set_compression_level(writer, 6);
    png_write_info(writer, info);
    // Makes libpng accept one index per byte and pack them itself: a 2400-pixel row at 4 bits is
    // 2400 bytes here and 1200 in the file before compression. Without it the bytes would be read
    // as already packed.
    if (raster.indexed && raster.bitDepth < 8) png_set_packing(writer);
    // Must match the layout in samples exactly, as the row pointers below are spaced by it. A
    // 2000-pixel RGB row takes 6000 bytes, or 12000 at 16 bits.
    const size_t rowBytes = static_cast<size_t>(raster.width) * raster.channels * (raster.bitDepth == 16 ? 2 : 1);
    std::vector<png_bytep> rows(raster.height);
    for (uint32_t y = 0; y < raster.height; ++y) rows[y] = const_cast<png_bytep>(raster.samples.data()) + rowBytes * y;
    // Needs pointers to the whole picture, because for Adam7 it goes over the rows once per pass.
    png_write_image(writer, rows.data());
    png_write_end(writer, nullptr);
    png_destroy_write_struct(&writer, &info);
    return file;
}

// Keeps the top left corner and all other properties of the source. A request larger than the
// source is cut to what exists. The copying counts one byte per sample, so it suits 8-bit rasters
// and not the 16-bit ones from Widened.
Raster Crop(const Raster& from, uint32_t width, uint32_t height) {
    Raster out = from;
    out.width = std::min(width, from.width);
    out.height = std::min(height, from.height);
    out.samples.resize(static_cast<size_t>(out.width) * out.height * from.channels);
    for (uint32_t y = 0; y < out.height; ++y)
        std::memcpy(out.samples.data() + static_cast<size_t>(y) * out.width * from.channels,
                    from.samples.data() + static_cast<size_t>(y) * from.width * from.channels,
                    static_cast<size_t>(out.width) * from.channels);
    return out;
}

// RGB with an alpha channel that falls off towards the corners.
Raster WithVignette(const Raster& rgb) {
    Raster out = rgb;
    out.channels = 4;
    out.samples.resize(static_cast<size_t>(rgb.width) * rgb.height * 4);
    const double cx = rgb.width / 2.0, cy = rgb.height / 2.0, reach = std::hypot(cx, cy);
    for (uint32_t y = 0; y < rgb.height; ++y)
        for (uint32_t x = 0; x < rgb.width; ++x) {
            const size_t i = static_cast<size_t>(y) * rgb.width + x;
            uint8_t* p = out.samples.data() + i * 4;
            std::memcpy(p, rgb.samples.data() + i * 3, 3);
            // Distance from the centre as a share of the way to a corner: 0 in the middle, 1 at
            // the corners.
            const double d = std::hypot(x - cx, y - cy) / reach;
            // Opaque up to about d = 0.21, 153 at d = 0.5 and fully transparent from about 0.93.
            // The clamp is needed because the formula runs from 331 down to -25, outside a byte.
            p[3] = static_cast<uint8_t>(std::clamp(255.0 * (1.3 - 1.4 * d), 0.0, 255.0));
        }
    return out;
}

// 16 bits a channel: each 8-bit sample widened, with a little noise below it.
Raster Widened(const Raster& rgb) {
    Raster out = rgb;
    out.bitDepth = 16;
    out.samples.resize(rgb.samples.size() * 2);
    uint32_t noise = 12345;
    for (size_t i = 0; i < rgb.samples.size(); ++i) {
        noise = noise * 1103515245u + 12345u;
        // Multiplying by 257 repeats the byte in both halves: 100 becomes 25700 (0x6464), and
        // noise of 0 to 127 is added. The noise keeps the low byte from being a mere copy of the
        // high one.
        const uint32_t value = rgb.samples[i] * 257u + ((noise >> 16) & 0x7F);
        // Sample 255 already gives 65535, so any noise on top would wrap to near black without
        // this limit.
        const uint32_t clamped = std::min<uint32_t>(value, 65535);
        out.samples[i * 2] = static_cast<uint8_t>(clamped >> 8);
        out.samples[i * 2 + 1] = static_cast<uint8_t>(clamped);
    }
    return out;
}

// The photo on a 6 x 7 x 6 colour cube; the 16 darkest entries half transparent.
Raster Paletted(const Raster& rgb) {
    Raster out;
    out.width = rgb.width;
    out.height = rgb.height;
    out.channels = 1;
    out.indexed = true;
    for (int r = 0; r < 6; ++r)
        for (int g = 0; g < 7; ++g)
            for (int b = 0; b < 6; ++b)
                out.palette.push_back(png_color{static_cast<png_byte>(r * 51), static_cast<png_byte>(g * 42),
                                                static_cast<png_byte>(b * 51)});
    // Covers indices 0 to 15, that is red 0 with green steps 0 to 2; the other 236 of the 252
    // entries stay opaque.
    out.paletteAlpha.assign(16, 128);
    out.samples.resize(static_cast<size_t>(rgb.width) * rgb.height);
    for (size_t i = 0; i < out.samples.size(); ++i) {
        const uint8_t* p = rgb.samples.data() + i * 3;
        // Adding half a step rounds to the nearest level. Pixel (200, 100, 50) gives r 4, g 2, b
        // 1, hence index (4 * 7 + 2) * 6 + 1 = 181, whose colour is (204, 84, 51). The index
        // formula must follow the nesting of the palette loops, blue fastest.
        const int r = (p[0] + 25) / 51, g = (p[1] + 21) / 42, b = (p[2] + 25) / 51;
        out.samples[i] = static_cast<uint8_t>((r * 7 + g) * 6 + b);
    }
    return out;
}

// A desktop of overlapping windows: flat fills, title bars, borders and rows
// of short dark strokes where text would be, the kind of picture a screen
// capture gives.
Raster Screenshot(uint32_t width, uint32_t height) {
    // Width must exceed 600 and height 500, because window positions are drawn modulo what remains
    // after subtracting those.
    Raster out;
    out.width = width;
    out.height = height;
    out.samples.assign(static_cast<size_t>(width) * height * 3, 0);
    // Fills a half-open rectangle, x1 and y1 excluded. Right and bottom edges are clipped to the
    // picture, which windows rely on: they may reach past it.
    auto fill = [&](uint32_t x0, uint32_t y0, uint32_t x1, uint32_t y1, uint8_t r, uint8_t g, uint8_t b) {
        for (uint32_t y = y0; y < std::min(y1, height); ++y)
            for (uint32_t x = x0; x < std::min(x1, width); ++x) {
                uint8_t* p = out.samples.data() + (static_cast<size_t>(y) * width + x) * 3;
                p[0] = r, p[1] = g, p[2] = b;
            }
    };
    for (uint32_t y = 0; y < height; ++y)  // a desktop gradient
        fill(0, y, width, y + 1, static_cast<uint8_t>(20 + y * 60 / height), static_cast<uint8_t>(60 + y * 80 / height),
             140);
    uint32_t seed = 7;
    auto next = [&](uint32_t bound) {
        seed = seed * 1664525u + 1013904223u;
        // The low bits of such a generator repeat after short cycles, so the bottom eight are
        // dropped before the remainder is taken.
        return (seed >> 8) % bound;
    };
    for (int w = 0; w < 9; ++w) {
        const uint32_t x0 = next(width - 600), y0 = next(height - 500);
        const uint32_t x1 = x0 + 500 + next(700), y1 = y0 + 400 + next(500);
        // Painting order matters: the grey rectangle is one pixel larger on each side, so what the
        // light fill leaves uncovered is the border, and later windows hide earlier ones.
        fill(x0 - 1, y0 - 1, x1 + 1, y1 + 1, 90, 90, 90);
        fill(x0, y0, x1, y1, 246, 246, 246);
        fill(x0, y0, x1, y0 + 28, 0, 90, 200);
        for (uint32_t line = y0 + 40; line + 14 < y1; line += 20) {
            uint32_t x = x0 + 12;
            while (x + 40 < x1) {
                const uint32_t word = 10 + next(60);
                // Strokes are one or two pixels wide and start three to six apart, so at least one
                // background pixel separates them.
                for (uint32_t s = x; s < std::min(x + word, x1 - 12); s += 3 + next(4))
                    fill(s, line + next(4), s + 1 + next(2), line + 11, 30, 30, 30);
                x += word + 8;
            }
        }
    }
    return out;
}

// Sixteen flat colours in bands and squares, 4 bits an index.
Raster Chart(uint32_t width, uint32_t height) {
    Raster out;
    out.width = width;
    out.height = height;
    out.channels = 1;
    out.indexed = true;
    out.bitDepth = 4;
    for (int i = 0; i < 16; ++i)
        out.palette.push_back(png_color{static_cast<png_byte>(i * 16), static_cast<png_byte>(255 - i * 12),
                                        static_cast<png_byte>((i * 97) & 0xFF)});
    // One byte per index despite the 4-bit depth; EncodePng has libpng pack them.
    out.samples.resize(static_cast<size_t>(width) * height);
    for (uint32_t y = 0; y < height; ++y)
        for (uint32_t x = 0; x < width; ++x)
            out.samples[static_cast<size_t>(y) * width + x] =
                static_cast<uint8_t>((((x / 150) ^ (y / 90)) + (x * x + y) / 9000) & 15);
    return out;
}

// Grey is a weighted sum whose weights total 256, so the shift by 8 maps white to exactly 255.
// Alpha comes from blue and stays between 128 and 255, giving a second channel with photographic
// detail but no fully transparent pixel.
Raster GreyAlpha(const Raster& rgb) {
    Raster out = rgb;
    out.channels = 2;
    out.samples.resize(static_cast<size_t>(rgb.width) * rgb.height * 2);
    for (size_t i = 0; i < static_cast<size_t>(rgb.width) * rgb.height; ++i) {
        const uint8_t* p = rgb.samples.data() + i * 3;
        out.samples[i * 2] = static_cast<uint8_t>((p[0] * 77 + p[1] * 150 + p[2] * 29) >> 8);
        out.samples[i * 2 + 1] = static_cast<uint8_t>(255 - p[2] / 2);
    }
    return out;
}

}  // namespace

// The drawn pictures are added whether or not the photo opens, so the list is never empty. The
// program name serves only as a prefix for the message.
std::vector<BenchFile> MakePngBenchFiles(const char* program) {
    std::vector<BenchFile> files;
    const std::string source = std::string(ZOVA_SHARED_CORPUS_DIR) + "/" + kPhotoSource;
    auto add = [&](const std::string& name, const Raster& raster) {
        files.push_back(BenchFile{name, EncodePng(raster), raster.width, raster.height});
    };
    Raster photo, large;
    // Both sizes are decoded before anything is added, so the photo variants appear all together
    // or not at all.
    if (DecodeJpeg(source, 1, photo) && DecodeJpeg(source, 2, large)) {
        add("photo", photo);
        add("photo-4000", large);
        add("photo-alpha", WithVignette(Crop(large, 2000, 2000)));
        Raster interlaced = photo;
        interlaced.interlaced = true;
        add("photo-adam7", interlaced);
        add("photo-16bit", Widened(photo));
        add("palette", Paletted(Crop(large, 2000, 2000)));
        add("grey-alpha", GreyAlpha(Crop(large, 2000, 2000)));
    } else {
        std::fprintf(stderr, "%s: %s cannot be read; only drawn files\n", program, source.c_str());
    }
    add("screenshot", Screenshot(2560, 1600));
    add("palette-4bit", Chart(2400, 2400));
    return files;
}

}  // namespace zova::bench
