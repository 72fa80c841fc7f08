// The still decode on fixtures the suite lacks: a short palette, CRC errors
// in ancillary and critical chunks, cut and damaged image data, 16-bit
// rounding, the pixel bound, and rows of a caller's stride.
#include <gtest/gtest.h>

#include <zlib.h>

#include <cstring>

#include "png/png_chunks.h"
#include "png/png_limits.h"
#include "png/png_still_decoder.h"
#include "png_test_support.h"

namespace zova::test::png {
namespace {

using zova::png::DecodeStill;
using zova::png::StillImage;

constexpr DWORD kSuccess = ERROR_SUCCESS;
constexpr DWORD kInvalid = ERROR_INVALID_DATA;

// A 7 x 5 RGB gradient: every pixel different.
RawImage Gradient(uint32_t width = 7, uint32_t height = 5) {
    RawImage image;
    image.width = width;
    image.height = height;
    for (uint32_t y = 0; y < height; ++y)
        for (uint32_t x = 0; x < width; ++x)
            image.samples.insert(image.samples.end(), {static_cast<uint8_t>(x * 30), static_cast<uint8_t>(y * 50),
                                                       static_cast<uint8_t>(255 - x - y)});
    return image;
}

// A palette image of `depth` bits whose indices run past its 3 entries.
RawImage ShortPalette(uint8_t depth = 8, bool interlaced = false) {
    RawImage image;
    image.width = 8;
    image.height = 2;
    image.colourType = 3;
    image.bitDepth = depth;
    image.interlaced = interlaced;
    image.palette = {255, 0, 0, 0, 255, 0, 0, 0, 255};
    image.transparency = {128, 64};
    const uint32_t indices = 1u << depth;
    for (uint8_t i = 0; i < 16; ++i) image.samples.push_back(static_cast<uint8_t>(i * 17 % 7 % indices));
    return image;
}

// The file of an image whose palette is cut to its first entries after
// encoding: libpng's encoder writes no index past its palette.
std::vector<uint8_t> EncodeWithShortPalette(const RawImage& image) {
    RawImage full = image;
    full.palette.resize((size_t{1} << image.bitDepth) * 3, 0);
    std::vector<RawChunk> chunks = SplitChunks(EncodePng(full));
    for (RawChunk& chunk : chunks)
        if (chunk.type == "PLTE") chunk.data = image.palette;
    return JoinChunks(chunks);
}

std::string Compare(const StillImage& image, const std::vector<uint8_t>& expected) {
    if (image.ByteCount() != expected.size()) return "another size";
    for (size_t i = 0; i < expected.size(); i += 4)
        if (std::memcmp(image.pixels.get() + i, &expected[i], 4) != 0) {
            const uint8_t* have = image.pixels.get() + i;
            return "pixel " + std::to_string(i / 4) + ": have BGRA " + std::to_string(have[0]) + "," +
                   std::to_string(have[1]) + "," + std::to_string(have[2]) + "," + std::to_string(have[3]) + " want " +
                   std::to_string(expected[i]) + "," + std::to_string(expected[i + 1]) + "," +
                   std::to_string(expected[i + 2]) + "," + std::to_string(expected[i + 3]);
        }
    return {};
}

TEST(PngSignature, OnlyTheEightBytesAtTheStart) {
    const std::vector<uint8_t> file = EncodePng(Gradient());
    EXPECT_TRUE(zova::png::IsPngSignature(file));
    EXPECT_TRUE(zova::png::IsPngSignature(std::span<const uint8_t>(file).first(8)));
    EXPECT_FALSE(zova::png::IsPngSignature(std::span<const uint8_t>(file).first(7)));
    EXPECT_FALSE(zova::png::IsPngSignature({}));
    std::vector<uint8_t> lineFeedsChanged = file;
    lineFeedsChanged[4] = 0x0A;  // a transfer that turned CR LF into LF
    EXPECT_FALSE(zova::png::IsPngSignature(lineFeedsChanged));
    const uint8_t gif[] = {'G', 'I', 'F', '8', '9', 'a', 0, 0};
    EXPECT_FALSE(zova::png::IsPngSignature(gif));
}

// Named decision PastPaletteIsOpaqueBlack: an index past the palette's end
// is opaque black, whether the rows come as indices (not interlaced) or
// through the PNG library's expansion (interlaced), at 8 bits and below.
TEST(PngStill, IndicesPastAShortPaletteAreOpaqueBlack) {
    struct Case {
        uint8_t depth;
        bool interlaced;
    };
    for (const Case c : {Case{8, false}, Case{8, true}, Case{4, false}, Case{4, true}, Case{2, false}}) {
        SCOPED_TRACE(std::to_string(c.depth) + " bits" + (c.interlaced ? ", interlaced" : ""));
        const RawImage image = ShortPalette(c.depth, c.interlaced);
        StillImage decoded;
        ASSERT_EQ(DecodeStill(EncodeWithShortPalette(image), decoded), kSuccess);
        EXPECT_TRUE(decoded.hasAlpha);
        const std::vector<uint8_t> expected = ExpectedBgra(image);
        EXPECT_EQ(Compare(decoded, expected), "");
        // The fixture reaches past the palette: index 3 is at pixel 1.
        EXPECT_EQ(image.samples[1], 3);
        const uint8_t black[4] = {0, 0, 0, 255};
        EXPECT_EQ(std::memcmp(decoded.pixels.get() + 4, black, 4), 0)
            << "have BGRA " << int{decoded.pixels[4]} << "," << int{decoded.pixels[5]} << "," << int{decoded.pixels[6]}
            << "," << int{decoded.pixels[7]} << ", want 0,0,0,255";
    }
}

// Each colour type and depth of a small image, with and without tRNS,
// interlaced and not, against the values the test computes itself.
TEST(PngStill, EveryColourTypeAndDepthGivesTheWrittenValues) {
    struct Case {
        uint8_t colourType, depth;
        bool keyed, interlaced;
    };
    const Case cases[] = {{0, 1, false, false},  {0, 2, true, true},   {0, 4, false, true},  {0, 8, true, false},
                          {0, 16, true, true},   {2, 8, true, true},   {2, 16, true, false}, {3, 1, false, true},
                          {3, 2, true, false},   {3, 4, true, true},   {3, 8, true, false},  {4, 8, false, true},
                          {4, 16, false, false}, {6, 8, false, false}, {6, 16, false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE("colour type " + std::to_string(c.colourType) + ", depth " + std::to_string(c.depth) +
                     (c.keyed ? ", tRNS" : "") + (c.interlaced ? ", interlaced" : ""));
        RawImage image;
        image.width = 13;
        image.height = 11;
        image.colourType = c.colourType;
        image.bitDepth = c.depth;
        image.interlaced = c.interlaced;
        const uint32_t maximum = (1u << c.depth) - 1;
        if (c.colourType == 3) {
            for (uint32_t i = 0; i <= maximum; ++i)
                image.palette.insert(image.palette.end(), {static_cast<uint8_t>(i * 37), static_cast<uint8_t>(i * 11),
                                                           static_cast<uint8_t>(255 - i)});
            if (c.keyed) image.transparency = {0, 90};
        }
        uint32_t seed = 99;
        for (size_t i = 0; i < size_t{image.width} * image.height * image.Channels(); ++i) {
            seed = seed * 1103515245u + 12345u;
            const uint32_t value = (seed >> 9) % (maximum + 1);
            if (c.depth == 16) {
                image.samples.push_back(static_cast<uint8_t>(value >> 8));
                image.samples.push_back(static_cast<uint8_t>(value));
            } else {
                image.samples.push_back(static_cast<uint8_t>(value));
            }
        }
        if (c.keyed && c.colourType != 3) {
            // The key is the first pixel's colour, so that some pixels match it.
            const size_t bytes = image.Channels() * image.SampleBytes();
            for (size_t i = 0; i < bytes; i += image.SampleBytes()) {
                const uint16_t value = c.depth == 16
                                           ? static_cast<uint16_t>(image.samples[i] << 8 | image.samples[i + 1])
                                           : image.samples[i];
                image.transparency.insert(image.transparency.end(),
                                          {static_cast<uint8_t>(value >> 8), static_cast<uint8_t>(value)});
            }
        }
        StillImage decoded;
        ASSERT_EQ(DecodeStill(EncodePng(image), decoded), kSuccess);
        EXPECT_EQ(decoded.hasAlpha, c.keyed || c.colourType == 4 || c.colourType == 6);
        EXPECT_EQ(Compare(decoded, ExpectedBgra(image)), "");
    }
}

// Every 16-bit value reduces as (v * 255 + 32767) / 65535.
TEST(PngStill, SixteenBitSamplesRoundAsTheLibraryDoes) {
    RawImage image;
    image.width = 256;
    image.height = 256;
    image.colourType = 0;
    image.bitDepth = 16;
    for (uint32_t v = 0; v < 65536; ++v)
        image.samples.insert(image.samples.end(), {static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v)});
    StillImage decoded;
    ASSERT_EQ(DecodeStill(EncodePng(image), decoded), kSuccess);
    for (uint32_t v = 0; v < 65536; ++v) {
        const uint8_t want = static_cast<uint8_t>((v * 255 + 32767) / 65535);
        ASSERT_EQ(decoded.pixels[v * 4], want) << "value " << v;
        ASSERT_EQ(decoded.pixels[v * 4 + 3], 255) << "value " << v;
    }
}

// Named decision AncillaryCrcTolerated.
TEST(PngStill, AncillaryCrcErrorsDropTheChunkCriticalOnesRefuse) {
    const RawImage image = ShortPalette();
    const std::vector<RawChunk> chunks = SplitChunks(EncodeWithShortPalette(image));
    ASSERT_EQ(chunks.size(), 5u);
    auto withBadCrc = [&](const std::string& type, bool addText) {
        std::vector<RawChunk> changed = chunks;
        if (addText) changed.insert(changed.begin() + 1, RawChunk{"tEXt", {'C', 'o', 'm', 0, 'x'}, {}});
        for (RawChunk& chunk : changed)
            if (chunk.type == type) chunk.crc = 0x12345678u;
        return JoinChunks(changed);
    };
    StillImage decoded;
    ASSERT_EQ(DecodeStill(withBadCrc("tEXt", true), decoded), kSuccess);
    EXPECT_EQ(Compare(decoded, ExpectedBgra(image)), "");
    // A dropped tRNS: the palette's colours, opaque.
    StillImage opaque;
    ASSERT_EQ(DecodeStill(withBadCrc("tRNS", false), opaque), kSuccess);
    EXPECT_FALSE(opaque.hasAlpha);
    RawImage withoutTransparency = image;
    withoutTransparency.transparency.clear();
    EXPECT_EQ(Compare(opaque, ExpectedBgra(withoutTransparency)), "");
    for (const char* critical : {"IHDR", "PLTE", "IDAT", "IEND"}) {
        StillImage refused;
        EXPECT_EQ(DecodeStill(withBadCrc(critical, false), refused), kInvalid) << critical;
        EXPECT_FALSE(refused.pixels) << critical;
    }
}

// The image data of a 7 x 40 gradient, in one IDAT chunk.
struct OneChunkFile {
    RawImage image = Gradient(7, 40);
    std::vector<RawChunk> chunks;
    OneChunkFile() {
        const std::vector<uint8_t> data = ImageData(EncodePng(image));
        for (const RawChunk& chunk : SplitChunks(EncodePng(image)))
            if (chunk.type != "IDAT") chunks.push_back(chunk);
        chunks.insert(chunks.end() - 1, RawChunk{"IDAT", data, {}});
    }
};

// Rows after `rows` transparent black, as KeepRowsBeforeDamage leaves them.
std::vector<uint8_t> KeptRows(const RawImage& image, uint32_t rows) {
    std::vector<uint8_t> expected = ExpectedBgra(image);
    std::fill(expected.begin() + size_t{rows} * image.width * 4, expected.end(), 0);
    return expected;
}

// Rows (from the top) the decoded image has as written.
uint32_t RowsAsWritten(const StillImage& decoded, const RawImage& image) {
    const std::vector<uint8_t> expected = ExpectedBgra(image);
    uint32_t rows = 0;
    while (rows < image.height && std::memcmp(decoded.pixels.get() + size_t{rows} * image.width * 4,
                                              &expected[size_t{rows} * image.width * 4], image.width * 4) == 0)
        ++rows;
    return rows;
}

// Named decision KeepRowsBeforeDamage: a file cut inside its image data.
TEST(PngStill, ACutFileKeepsItsDecodedRowsAndTheRestIsTransparent) {
    const OneChunkFile source;
    const std::vector<uint8_t> whole = JoinChunks(source.chunks);
    // Signature, IHDR (25), then the IDAT's length and type.
    const size_t dataStart = 8 + 25 + 8;
    const size_t dataBytes = source.chunks[1].data.size();
    for (const size_t kept : {dataBytes / 2, dataBytes * 9 / 10}) {
        SCOPED_TRACE("data bytes kept: " + std::to_string(kept) + " of " + std::to_string(dataBytes));
        const std::vector<uint8_t> cut(whole.begin(), whole.begin() + dataStart + kept);
        StillImage decoded;
        ASSERT_EQ(DecodeStill(cut, decoded), kSuccess);
        EXPECT_FALSE(decoded.complete);
        EXPECT_TRUE(decoded.hasAlpha);
        const uint32_t rows = RowsAsWritten(decoded, source.image);
        EXPECT_GT(rows, 0u);
        EXPECT_LT(rows, source.image.height);
        EXPECT_EQ(Compare(decoded, KeptRows(source.image, rows)), "");
    }
    // Cut after the data, before its CRC and IEND: the whole image.
    StillImage noEnd;
    ASSERT_EQ(DecodeStill(std::vector<uint8_t>(whole.begin(), whole.begin() + dataStart + dataBytes), noEnd), kSuccess);
    EXPECT_TRUE(noEnd.complete);
    EXPECT_FALSE(noEnd.hasAlpha);
    EXPECT_EQ(Compare(noEnd, ExpectedBgra(source.image)), "");
    // Cut before the first row is whole: nothing to show.
    StillImage nothing;
    EXPECT_EQ(DecodeStill(std::vector<uint8_t>(whole.begin(), whole.begin() + dataStart + 3), nothing), kInvalid);
    EXPECT_EQ(DecodeStill(std::vector<uint8_t>(whole.begin(), whole.begin() + 8 + 20), nothing), kInvalid);
}

TEST(PngStill, DamagedImageDataKeepsTheRowsBeforeTheDamage) {
    const OneChunkFile source;
    // A zlib stream that goes wrong two thirds of the way: the chunk's CRC is
    // recomputed, so only the stream is at fault.
    std::vector<RawChunk> damaged = source.chunks;
    std::vector<uint8_t>& data = damaged[1].data;
    for (size_t i = data.size() * 2 / 3; i < data.size(); ++i) data[i] = 0xFF;
    StillImage decoded;
    ASSERT_EQ(DecodeStill(JoinChunks(damaged), decoded), kSuccess);
    EXPECT_FALSE(decoded.complete);
    EXPECT_TRUE(decoded.hasAlpha);
    // The rows before the damage are as written; the inflater may give a few
    // rows of garbage before it can tell; from where the decode stopped on,
    // the rows are transparent.
    const uint32_t rows = RowsAsWritten(decoded, source.image);
    EXPECT_GT(rows, 0u);
    EXPECT_LT(rows, source.image.height);
    const size_t rowBytes = size_t{source.image.width} * 4;
    const std::vector<uint8_t> transparentRow(rowBytes, 0);
    EXPECT_EQ(std::memcmp(decoded.pixels.get() + decoded.ByteCount() - rowBytes, transparentRow.data(), rowBytes), 0);
    // A zlib header that is not one: no row at all.
    std::vector<RawChunk> noStream = source.chunks;
    noStream[1].data[0] = 0x00;
    EXPECT_EQ(DecodeStill(JoinChunks(noStream), decoded), kInvalid);
    // No IDAT at all.
    std::vector<RawChunk> noData = source.chunks;
    noData.erase(noData.begin() + 1);
    EXPECT_EQ(DecodeStill(JoinChunks(noData), decoded), kInvalid);
}

// The zlib stream of `data` re-made of stored blocks: the inflater then
// reaches the stream's end, and its Adler-32, as the last row's bytes come
// out, not in a later call.
std::vector<uint8_t> StoredStream(const std::vector<uint8_t>& data) {
    uLongf rawSize = 1 << 16;
    std::vector<uint8_t> raw(rawSize);
    EXPECT_EQ(uncompress(raw.data(), &rawSize, data.data(), static_cast<uLong>(data.size())), Z_OK);
    raw.resize(rawSize);
    uLongf storedSize = compressBound(static_cast<uLong>(raw.size()));
    std::vector<uint8_t> stored(storedSize);
    EXPECT_EQ(compress2(stored.data(), &storedSize, raw.data(), static_cast<uLong>(raw.size()), 0), Z_OK);
    stored.resize(storedSize);
    return stored;
}

// Faults after the last row's data (the stream's Adler-32, bytes past its
// end, a further IDAT) leave the image whole, as browsers show it. Named
// decision IgnoreStreamChecksum: a wrong Adler-32 costs no row, also where
// the inflater meets it as the last row comes out.
TEST(PngStill, FaultsPastTheLastRowLeaveTheImageWhole) {
    const OneChunkFile source;
    std::vector<RawChunk> badChecksum = source.chunks;
    badChecksum[1].data.back() ^= 0x5A;
    std::vector<RawChunk> storedBadChecksum = source.chunks;
    storedBadChecksum[1].data = StoredStream(source.chunks[1].data);
    storedBadChecksum[1].data.back() ^= 0x5A;
    std::vector<RawChunk> trailingBytes = source.chunks;
    trailingBytes[1].data.insert(trailingBytes[1].data.end(), {1, 2, 3, 4});
    std::vector<RawChunk> extraChunk = source.chunks;
    extraChunk.insert(extraChunk.end() - 1, RawChunk{"IDAT", {0x78, 0x9C, 0x03, 0x00}, {}});
    const struct {
        const char* what;
        const std::vector<RawChunk>& chunks;
    } cases[] = {
        {"a wrong Adler-32", badChecksum},
        {"a wrong Adler-32 after stored blocks", storedBadChecksum},
        {"bytes past the stream", trailingBytes},
        {"a further IDAT", extraChunk},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        StillImage decoded;
        ASSERT_EQ(DecodeStill(JoinChunks(c.chunks), decoded), kSuccess);
        EXPECT_TRUE(decoded.complete);
        EXPECT_EQ(Compare(decoded, ExpectedBgra(source.image)), "");
    }
}

// Named limit AncillaryChunkBytes: a text chunk at the limit and one past
// it, before the image data; the one past it is skipped unread, and neither
// costs the picture anything.
TEST(PngStill, AncillaryChunksPastTheirLimitAreSkippedNotRefused) {
    const RawImage image = Gradient();
    for (const size_t bytes : {zova::png::kMaxAncillaryChunkBytes, zova::png::kMaxAncillaryChunkBytes + 1}) {
        SCOPED_TRACE(bytes);
        std::vector<uint8_t> text(bytes, 'x');
        std::memcpy(text.data(), "Comment", 8);  // the keyword and its terminating zero
        std::vector<RawChunk> chunks = SplitChunks(EncodePng(image));
        chunks.insert(chunks.begin() + 1, RawChunk{"tEXt", std::move(text), {}});
        StillImage decoded;
        ASSERT_EQ(DecodeStill(JoinChunks(chunks), decoded), kSuccess);
        EXPECT_TRUE(decoded.complete);
        EXPECT_EQ(Compare(decoded, ExpectedBgra(image)), "");
    }
}

TEST(PngStill, ACutInterlacedFileKeepsThePassesItReached) {
    RawImage image = Gradient(16, 16);
    image.interlaced = true;
    const std::vector<uint8_t> whole = EncodePng(image);
    const std::vector<uint8_t> data = ImageData(whole);
    std::vector<RawChunk> chunks;
    for (const RawChunk& chunk : SplitChunks(whole))
        if (chunk.type == "IHDR") chunks.push_back(chunk);
    chunks.push_back({"IDAT", std::vector<uint8_t>(data.begin(), data.begin() + data.size() * 3 / 4), {}});
    chunks.push_back({"IEND", {}, {}});
    StillImage decoded;
    ASSERT_EQ(DecodeStill(JoinChunks(chunks), decoded), kSuccess);
    EXPECT_FALSE(decoded.complete);
    EXPECT_TRUE(decoded.hasAlpha);
    // The first pass's pixel (0, 0) and those of the passes before the cut
    // are as written; the last row, which only the last pass has, is not.
    const std::vector<uint8_t> expected = ExpectedBgra(image);
    EXPECT_EQ(std::memcmp(decoded.pixels.get(), expected.data(), 4), 0);
    const uint8_t* lastPixel = decoded.pixels.get() + decoded.ByteCount() - 4;
    EXPECT_EQ(lastPixel[3], 0);
}

// Named limit PngPicturePixels.
TEST(PngStill, APictureOverThePixelBoundIsRefusedBeforeDecoding) {
    // 2^26 + 1 pixels declared in a header of a few bytes.
    std::vector<RawChunk> chunks = SplitChunks(EncodePng(Gradient()));
    std::vector<uint8_t> size;
    const uint64_t side = 8193;
    static_assert(side * side > zova::png::kMaxPngPixels || zova::limits::kFuzzCaps);
    PutBe32(size, static_cast<uint32_t>(side));
    PutBe32(size, static_cast<uint32_t>(side));
    std::copy(size.begin(), size.end(), chunks[0].data.begin());
    StillImage decoded;
    EXPECT_EQ(DecodeStill(JoinChunks(chunks), decoded), static_cast<DWORD>(ERROR_NOT_ENOUGH_MEMORY));
    // A side the format does not allow is not a PNG file.
    PutBe32(size, 0x80000000u);
    std::copy(size.begin() + 8, size.end(), chunks[0].data.begin());
    EXPECT_EQ(DecodeStill(JoinChunks(chunks), decoded), kInvalid);
}

// Rows that a decode should never ask for: the first ask is counted, and
// is given a row that takes the write (taken then, not before).
class RowsNotExpected final : public zova::png::StillRowTarget {
public:
    explicit RowsNotExpected(uint32_t width) : width_(width) {}
    DWORD Begin(bool, bool) override {
        began_ = true;
        return ERROR_SUCCESS;
    }
    uint8_t* Row(uint32_t) override {
        ++asked_;
        if (row_.empty()) row_.resize(size_t{width_} * 4);
        return row_.data();
    }
    void RowsFinished(uint32_t, uint32_t) override {}
    bool began() const { return began_; }
    int asked() const { return asked_; }

private:
    const uint32_t width_;
    std::vector<uint8_t> row_;
    bool began_ = false;
    int asked_ = 0;
};

// Named limit PngCodecBytes: a picture within the pixel bound whose rows the
// PNG library keeps at 8 bytes a pixel, twice (the row and the one before
// it, for the filters): one row of kMaxPngPixels 16-bit RGBA pixels. The
// library's working memory is refused as it is asked for, before any row is.
TEST(PngStill, WorkingMemoryOverTheCodecBoundIsRefusedBeforeAnyRow) {
    const uint64_t width = zova::png::kMaxPngPixels;
    if (zova::limits::kFuzzCaps) GTEST_SKIP() << "the fuzz builds' caps leave room for such rows";
    RawImage image;
    image.width = 1;
    image.height = 1;
    image.colourType = 6;
    image.bitDepth = 16;
    image.samples.assign(8, 0x7F);
    std::vector<RawChunk> chunks = SplitChunks(EncodePng(image));
    std::vector<uint8_t> size;
    PutBe32(size, static_cast<uint32_t>(width));
    std::copy(size.begin(), size.end(), chunks[0].data.begin());
    const std::vector<uint8_t> file = JoinChunks(chunks);
    zova::png::StillLayout layout;
    ASSERT_EQ(zova::png::ReadStillLayout(file, layout), kSuccess) << "within the pixel bound";
    RowsNotExpected rows(layout.width());
    zova::png::StillOutcome outcome;
    EXPECT_EQ(zova::png::DecodeStillRows(layout, zova::png::StillForm::kStraight, rows, outcome),
              static_cast<DWORD>(ERROR_NOT_ENOUGH_MEMORY));
    EXPECT_FALSE(rows.began());
    EXPECT_EQ(rows.asked(), 0);
}

TEST(PngStill, DecodesIntoRowsOfTheCallersStrideAndLeavesTheirEndsAlone) {
    const RawImage image = Gradient(5, 3);
    const std::vector<uint8_t> file = EncodePng(image);
    zova::png::StillLayout layout;
    ASSERT_EQ(zova::png::ReadStillLayout(file, layout), kSuccess);
    ASSERT_EQ(layout.width(), 5u);
    ASSERT_EQ(layout.height(), 3u);
    const size_t stride = 5 * 4 + 12;
    std::vector<uint8_t> rows(stride * 3, 0xEE);
    zova::png::StillOutcome outcome;
    ASSERT_EQ(zova::png::DecodeStillInto(layout, rows, stride, outcome), kSuccess);
    const std::vector<uint8_t> expected = ExpectedBgra(image);
    for (size_t y = 0; y < 3; ++y) {
        EXPECT_EQ(std::memcmp(&rows[y * stride], &expected[y * 20], 20), 0) << "row " << y;
        for (size_t i = 20; i < stride; ++i) EXPECT_EQ(rows[y * stride + i], 0xEE) << "row " << y;
    }
    EXPECT_EQ(zova::png::DecodeStillInto(layout, std::span<uint8_t>(rows).first(stride * 2), stride, outcome),
              static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

TEST(PngStill, BytesThatAreNoPngFileAreRefused) {
    const std::vector<uint8_t> file = EncodePng(Gradient());
    const std::vector<std::vector<uint8_t>> inputs = {
        {},
        std::vector<uint8_t>(file.begin(), file.begin() + 8),
        std::vector<uint8_t>(file.begin(), file.begin() + 16),
        {'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0},
    };
    for (const auto& input : inputs) {
        StillImage decoded;
        EXPECT_EQ(DecodeStill(input, decoded), kInvalid) << input.size() << " bytes";
    }
    // IHDR not first.
    std::vector<RawChunk> chunks = SplitChunks(file);
    chunks.insert(chunks.begin(), RawChunk{"tEXt", {'a', 0, 'b'}, {}});
    StillImage decoded;
    EXPECT_EQ(DecodeStill(JoinChunks(chunks), decoded), kInvalid);
}

}  // namespace
}  // namespace zova::test::png
