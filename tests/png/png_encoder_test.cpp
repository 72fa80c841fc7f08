// The PNG encoder's deflate settings, read back from the stream it writes.
#include <gtest/gtest.h>
#include <zlib.h>

#include <vector>

#include "png/png_encoder.h"
#include "png_test_support.h"

namespace zova::test::png {
namespace {

// A noisy gradient, as a photograph's rows are: the filters leave small
// values that the two strategies deflate differently.
class NoisyRows final : public zova::png::PngRowSource {
public:
    NoisyRows(uint32_t width, uint32_t height) : width_(width), row_(size_t{width} * 4) { (void)height; }
    const uint8_t* Row(uint32_t y) override {
        for (uint32_t x = 0; x < width_; ++x) {
            seed_ = seed_ * 1103515245u + 12345u;
            const uint32_t noise = (seed_ >> 16) % 9;
            row_[x * 4 + 0] = static_cast<uint8_t>(x * 3 + noise);
            row_[x * 4 + 1] = static_cast<uint8_t>(y * 4 + noise);
            row_[x * 4 + 2] = static_cast<uint8_t>(x + y + noise * 2);
            row_[x * 4 + 3] = 255;
        }
        return row_.data();
    }
    DWORD failure() const override { return ERROR_SUCCESS; }

private:
    uint32_t width_;
    uint32_t seed_ = 7;
    std::vector<uint8_t> row_;
};

std::vector<uint8_t> Inflated(const std::vector<uint8_t>& stream, size_t size) {
    std::vector<uint8_t> out(size);
    uLongf outSize = static_cast<uLongf>(size);
    EXPECT_EQ(uncompress(out.data(), &outSize, stream.data(), static_cast<uLong>(stream.size())), Z_OK);
    out.resize(outSize);
    return out;
}

// `data` deflated at zlib's default level with the strategy and window given.
std::vector<uint8_t> Deflated(const std::vector<uint8_t>& data, int windowBits, int strategy) {
    z_stream stream{};
    EXPECT_EQ(deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, windowBits, 8, strategy), Z_OK);
    std::vector<uint8_t> out(deflateBound(&stream, static_cast<uLong>(data.size())));
    stream.next_in = const_cast<Bytef*>(data.data());
    stream.avail_in = static_cast<uInt>(data.size());
    stream.next_out = out.data();
    stream.avail_out = static_cast<uInt>(out.size());
    EXPECT_EQ(deflate(&stream, Z_FINISH), Z_STREAM_END);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

// Named decision DefaultStrategyAtDefaultLevel: the image data is the
// filtered rows deflated as zlib's default level and default strategy give
// them, not as the "filtered" strategy would. Screen settings play no part.
TEST(PngEncoder, ImageDataIsDeflatedWithTheDefaultStrategy) {
    const uint32_t width = 96, height = 64;
    NoisyRows rows(width, height);
    std::vector<uint8_t> file;
    ASSERT_EQ(zova::png::EncodePng(rows, width, height, false, file), static_cast<DWORD>(ERROR_SUCCESS));
    const std::vector<uint8_t> stream = ImageData(file);
    ASSERT_GE(stream.size(), 2u);
    // The window the stream declares (CINFO, the high nibble of its first byte).
    const int windowBits = (stream[0] >> 4) + 8;
    const std::vector<uint8_t> filtered = Inflated(stream, size_t{height} * (width * 3 + 1));
    ASSERT_EQ(filtered.size(), size_t{height} * (width * 3 + 1));
    const std::vector<uint8_t> byDefault = Deflated(filtered, windowBits, Z_DEFAULT_STRATEGY);
    const std::vector<uint8_t> byFiltered = Deflated(filtered, windowBits, Z_FILTERED);
    ASSERT_NE(byDefault, byFiltered) << "the fixture does not tell the strategies apart";
    EXPECT_EQ(stream, byDefault) << "have " << stream.size() << " bytes, want " << byDefault.size()
                                 << " (the filtered strategy gives " << byFiltered.size() << ")";
}

}  // namespace
}  // namespace zova::test::png
