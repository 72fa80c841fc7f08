/*
 * Reads and writes JPEG files with libjpeg itself, so that tests can hold the library's results
 * against an independent decoder and feed it files of a chosen make. The encoding and decoding
 * helpers share two owners, one per direction, which tie an open file to a codec object and turn
 * libjpeg's errors into exceptions. Each helper then follows libjpeg's order of calls: parameters,
 * start, one row at a time, finish. The remaining helpers read a GDI bitmap back as red-green-blue
 * bytes, measure how far two images differ, and patch the size stated in a fixture's header.
 */
#include "jpeg_test_support.h"

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <stdexcept>

#include <jpeglib.h>

namespace zova::test {
namespace {

// libjpeg's failures inside a test helper are test failures: throw out of its
// error exit. The helpers' codec objects are destroyed by their owners.
[[noreturn]] void ThrowCodecError(j_common_ptr codec) {
    char message[JMSG_LENGTH_MAX];
    (*codec->err->format_message)(codec, message);
    // The exception keeps its own copy of the text, so the local buffer may go out of scope.
    throw std::runtime_error(message);
}

struct FileCloser {
    FILE* file;
    ~FileCloser() { if (file) std::fclose(file); }
};

// Throws while the owner's first member is being initialised, before a codec exists; the owner's
// destructor then does not run, so nothing destroys a codec that was never created.
FILE* OpenOrThrow(const std::filesystem::path& path, const char* mode) {
    FILE* file = std::fopen(path.string().c_str(), mode);
    if (!file) throw std::runtime_error("cannot open " + path.string());
    return file;
}

// libjpeg's decompressor reading a file and its compressor writing one:
// failures thrown, the codec destroyed before the file is closed.
struct FileDecompressor {
    FileCloser file;
    jpeg_error_mgr errors{};
    jpeg_decompress_struct codec{};

    explicit FileDecompressor(const std::filesystem::path& path) : file{OpenOrThrow(path, "rb")} {
        // The error manager has to be in place before the codec is created, because creation
        // already reports its failures through it.
        codec.err = jpeg_std_error(&errors);
        errors.error_exit = ThrowCodecError;
        jpeg_create_decompress(&codec);
        jpeg_stdio_src(&codec, file.file);
    }
    ~FileDecompressor() { jpeg_destroy_decompress(&codec); }
    // A copy would close the same file twice, and its codec.err would still point into the
    // original object.
    FileDecompressor(const FileDecompressor&) = delete;
    FileDecompressor& operator=(const FileDecompressor&) = delete;
};

struct FileCompressor {
    FileCloser file;
    jpeg_error_mgr errors{};
    jpeg_compress_struct codec{};

    explicit FileCompressor(const std::filesystem::path& path) : file{OpenOrThrow(path, "wb")} {
        codec.err = jpeg_std_error(&errors);
        errors.error_exit = ThrowCodecError;
        jpeg_create_compress(&codec);
        jpeg_stdio_dest(&codec, file.file);
    }
    ~FileCompressor() { jpeg_destroy_compress(&codec); }
    FileCompressor(const FileCompressor&) = delete;
    FileCompressor& operator=(const FileCompressor&) = delete;
};

}  // namespace

std::filesystem::path JpegFixture(const std::string& name) {
    return TestDataDir() / "jpeg" / name;
}

size_t FilesIn(const std::filesystem::path& folder) {
    // Counts the direct entries only, subfolders included, without descending into them.
    size_t count = 0;
    for (auto it = std::filesystem::directory_iterator(folder); it != std::filesystem::directory_iterator(); ++it) ++count;
    return count;
}

Image DecodeWithLibjpeg(const std::filesystem::path& path) {
    FileDecompressor reader(path);
    jpeg_decompress_struct& codec = reader.codec;
    jpeg_read_header(&codec, TRUE);
    // Reading the header sets a default output colour space, so the choice must come after it and
    // before decompression starts.
    codec.out_color_space = JCS_RGB;
    jpeg_start_decompress(&codec);
    Image image;
    image.width = static_cast<int>(codec.output_width);
    image.height = static_cast<int>(codec.output_height);
    image.bytes.resize(static_cast<size_t>(image.width) * image.height * 3);
    while (codec.output_scanline < codec.output_height) {
        // The codec advances output_scanline with each row read, and the row's place follows from
        // it. Rows lie without padding: at a width of 5, row 2 starts at byte 2 * 5 * 3 = 30.
        JSAMPROW row = image.bytes.data() + static_cast<size_t>(codec.output_scanline) * image.width * 3;
        jpeg_read_scanlines(&codec, &row, 1);
    }
    jpeg_finish_decompress(&codec);
    return image;
}

void EncodeWithLibjpeg(const Image& rgb, int quality, const std::filesystem::path& path) {
    FileCompressor writer(path);
    jpeg_compress_struct& codec = writer.codec;
    codec.image_width = static_cast<JDIMENSION>(rgb.width);
    codec.image_height = static_cast<JDIMENSION>(rgb.height);
    codec.input_components = 3;
    codec.in_color_space = JCS_RGB;
    jpeg_set_defaults(&codec);
    // The defaults for YCbCr halve the chroma in both directions; 1x1 for each component keeps it
    // at full resolution. This must follow jpeg_set_defaults, which fills in the factors.
    for (int i = 0; i < codec.num_components; ++i) {
        codec.comp_info[i].h_samp_factor = 1;
        codec.comp_info[i].v_samp_factor = 1;
    }
    jpeg_set_quality(&codec, quality, TRUE);
    jpeg_start_compress(&codec, TRUE);
    while (codec.next_scanline < codec.image_height) {
        // libjpeg's row type is not const, though the compressor only reads the samples.
        JSAMPROW row = const_cast<JSAMPROW>(rgb.bytes.data() + static_cast<size_t>(codec.next_scanline) * rgb.width * 3);
        jpeg_write_scanlines(&codec, &row, 1);
    }
    jpeg_finish_compress(&codec);
}

void EncodeFourChannelFile(int width, int height, const std::vector<uint8_t>& stored, bool ycck, bool adobeMarker,
                           const std::filesystem::path& path) {
    FileCompressor writer(path);
    jpeg_compress_struct& codec = writer.codec;
    codec.image_width = static_cast<JDIMENSION>(width);
    codec.image_height = static_cast<JDIMENSION>(height);
    codec.input_components = 4;
    codec.in_color_space = JCS_CMYK;
    jpeg_set_defaults(&codec);
    jpeg_set_colorspace(&codec, ycck ? JCS_YCCK : JCS_CMYK);
    // jpeg_set_colorspace sets this flag and the sampling factors itself, so both are overridden
    // only after it.
    codec.write_Adobe_marker = adobeMarker ? TRUE : FALSE;
    for (int i = 0; i < codec.num_components; ++i) {
        codec.comp_info[i].h_samp_factor = 1;
        codec.comp_info[i].v_samp_factor = 1;
    }
    // At quality 100 every quantisation step is 1, which keeps the stored channel values close to
    // those given.
    jpeg_set_quality(&codec, 100, TRUE);
    jpeg_start_compress(&codec, TRUE);
    while (codec.next_scanline < codec.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(stored.data() + static_cast<size_t>(codec.next_scanline) * width * 4);
        jpeg_write_scanlines(&codec, &row, 1);
    }
    jpeg_finish_compress(&codec);
}

void EncodeProgressiveGreyFile(int width, int height, int scans, const std::filesystem::path& path) {
    // For 8-bit samples libjpeg takes point transforms of at most 10 bits: a
    // first scan at Al 10, then ten refinements of one bit each.
    constexpr int kHighestBit = 10;
    std::vector<jpeg_scan_info> script;
    // Both loops stop once the count is reached. For 500 scans, coefficients 0 to 44 take 45 * 11
    // = 495, and coefficient 45 gets the last five, at bits 10 to 6.
    for (int coefficient = 0; coefficient < 64 && static_cast<int>(script.size()) < scans; ++coefficient)
        for (int bit = kHighestBit; bit >= 0 && static_cast<int>(script.size()) < scans; --bit) {
            jpeg_scan_info scan{};
            scan.comps_in_scan = 1;
            scan.component_index[0] = 0;
            scan.Ss = coefficient;
            scan.Se = coefficient;
            // A first scan has Ah 0; a refinement names the previous scan's Al there, so bit 9 is
            // sent with Ah 10 and Al 9.
            scan.Ah = bit == kHighestBit ? 0 : bit + 1;
            scan.Al = bit;
            script.push_back(scan);
        }
    // More than 64 * 11 = 704 scans cannot be built; this throws before the output file is
    // created.
    if (static_cast<int>(script.size()) != scans) throw std::runtime_error("no such progressive grey script");

    FileCompressor writer(path);
    jpeg_compress_struct& codec = writer.codec;
    codec.image_width = static_cast<JDIMENSION>(width);
    codec.image_height = static_cast<JDIMENSION>(height);
    codec.input_components = 1;
    codec.in_color_space = JCS_GRAYSCALE;
    jpeg_set_defaults(&codec);
    jpeg_set_quality(&codec, 90, TRUE);
    // The codec keeps only a pointer, so the script must outlive the compression. It is set after
    // jpeg_set_defaults, which clears any scan script.
    codec.scan_info = script.data();
    codec.num_scans = scans;
    jpeg_start_compress(&codec, TRUE);
    // A diagonal ramp, so that the coefficients carry bits to refine.
    std::vector<uint8_t> row(static_cast<size_t>(width));
    while (codec.next_scanline < codec.image_height) {
        // Values wrap at 256: in a 24 x 16 picture the last pixel is (23 + 15) * 7 = 266, stored
        // as 10.
        for (int x = 0; x < width; ++x) row[static_cast<size_t>(x)] = static_cast<uint8_t>((x + codec.next_scanline) * 7);
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&codec, rows, 1);
    }
    jpeg_finish_compress(&codec);
}

std::string SamplingFactors(const std::filesystem::path& path) {
    FileDecompressor reader(path);
    jpeg_decompress_struct& codec = reader.codec;
    // The header alone holds the factors, so no rows are decoded. A colour file with halved chroma
    // gives "2x2,1x1,1x1".
    jpeg_read_header(&codec, TRUE);
    std::ostringstream text;
    for (int i = 0; i < codec.num_components; ++i)
        text << (i ? "," : "") << codec.comp_info[i].h_samp_factor << "x" << codec.comp_info[i].v_samp_factor;
    return text.str();
}

Image ReadBitmapPixels(HBITMAP bitmap) {
    const SIZE size = BitmapSize(bitmap);
    Image image;
    image.width = size.cx;
    image.height = size.cy;
    if (size.cx <= 0 || size.cy <= 0) return image;
    const DibRows rows = ReadDibRows(bitmap, size.cx, size.cy, size.cy, 24);
    if (rows.lines != size.cy) {
        // A short read gives an empty image, so that a caller comparing sizes notices it instead
        // of comparing partial pixels.
        image.width = image.height = 0;
        return image;
    }
    image.bytes.resize(static_cast<size_t>(size.cx) * size.cy * 3);
    for (int y = 0; y < size.cy; ++y)
        for (int x = 0; x < size.cx; ++x) {
            // Rows are stepped by their stride, since DIB rows are padded to four bytes, while the
            // image's rows are packed. The bytes come as blue, green, red and are swapped below.
            const uint8_t* from = rows.bytes.data() + rows.stride * y + 3 * static_cast<size_t>(x);
            uint8_t* to = image.bytes.data() + (static_cast<size_t>(y) * size.cx + x) * 3;
            to[0] = from[2];
            to[1] = from[1];
            to[2] = from[0];
        }
    return image;
}

int ScreenChannelTolerance() {
    HDC screen = GetDC(nullptr);
    const int bits = GetDeviceCaps(screen, BITSPIXEL);
    ReleaseDC(nullptr, screen);
    // Keeping only the top five bits of a channel can lose up to 7, which a tolerance of 8 covers.
    return bits <= 16 ? 8 : 0;
}

ImageDifference CompareImages(const Image& have, const Image& want) {
    ImageDifference difference;
    if (have.width != want.width || have.height != want.height || have.channels != want.channels) {
        // Bytes differ by at most 255, so 256 marks images of different shape and exceeds any
        // tolerance for bytes. The mean and the position stay 0.
        difference.largest = 256;
        return difference;
    }
    double total = 0;
    for (int y = 0; y < want.height; ++y)
        for (int x = 0; x < want.width; ++x)
            for (int c = 0; c < want.channels; ++c) {
                const int d = std::abs(int{have.At(x, y)[c]} - int{want.At(x, y)[c]});
                total += d;
                // The strict comparison keeps the first of several equally bad pixels in row
                // order; identical images leave the position at 0,0.
                if (d > difference.largest) {
                    difference.largest = d;
                    difference.worstX = x;
                    difference.worstY = y;
                }
            }
    const double samples = static_cast<double>(want.width) * want.height * want.channels;
    // Images without pixels have no samples, and the check avoids dividing 0 by 0.
    difference.mean = samples > 0 ? total / samples : 0;
    return difference;
}

std::string PixelText(const Image& image, int x, int y) {
    // The position may come from comparing images of different sizes, where 0,0 can lie outside an
    // empty one; the check prevents a read past its bytes.
    if (x < 0 || y < 0 || x >= image.width || y >= image.height) return "(outside)";
    const uint8_t* p = image.At(x, y);
    std::ostringstream text;
    if (image.channels == 1)
        text << "(" << int{p[0]} << ")";
    else
        text << "(" << int{p[0]} << "," << int{p[1]} << "," << int{p[2]} << ")";
    return text.str();
}

// A fixture with its frame header's size replaced: baseline (FF C0) or
// progressive (FF C2); length (2), precision (1), height (2), width (2), big-endian.
std::vector<uint8_t> FixtureClaiming(const std::string& fixture, uint16_t width, uint16_t height) {
    std::vector<uint8_t> bytes = ReadFileBytes(JpegFixture(fixture));
    // The bound keeps all nine bytes from the marker to the width's low byte inside the file, and
    // adding to i avoids an unsigned underflow for files shorter than that.
    for (size_t i = 0; i + 8 < bytes.size(); ++i)
        if (bytes[i] == 0xFF && (bytes[i + 1] == 0xC0 || bytes[i + 1] == 0xC2)) {
            // The high byte goes first: a height of 65500 is 0xFFDC and is written as FF DC. Only
            // the first header found is changed, and the image data stays as it was.
            bytes[i + 5] = static_cast<uint8_t>(height >> 8);
            bytes[i + 6] = static_cast<uint8_t>(height);
            bytes[i + 7] = static_cast<uint8_t>(width >> 8);
            bytes[i + 8] = static_cast<uint8_t>(width);
            return bytes;
        }
    // Fails the running test without throwing; the caller still receives the fixture's bytes
    // unchanged.
    ADD_FAILURE() << "no frame header in " << fixture;
    return bytes;
}

}  // namespace zova::test
