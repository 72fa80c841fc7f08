// The codes-only walk (lzw_code_walk.h) against the prefix-walking decoder,
// the model of which images are refused: on hand-made streams that reach each
// way an image ends, on many random streams of codes that stay close to the
// table, and image by image on every GIF file of the project and the corpus.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include "gif/lzw/lzw_code_walk.h"
#include "gif/lzw/lzw_prefix_decoder.h"
#include "gif/lzw/lzw_run_scan.h"
#include "gif_image_check_agreement.h"
#include "file_bytes.h"
#include "test_support.h"
#include "project_gifs.h"

namespace zova::test {
namespace {

using gif::PrefixWalkOutcome;

// Codes packed least significant bit first, each at the width the decoder
// reads it at: the writer follows the table's growth as the decoder does.
class CodeWriter {
public:
    explicit CodeWriter(int minimumCodeSize)
        : clear_(1u << minimumCodeSize), initial_(static_cast<unsigned>(minimumCodeSize) + 1) {
        Reset();
    }
    unsigned clear() const { return clear_; }
    unsigned end() const { return clear_ + 1; }
    unsigned firstFree() const { return clear_ + 2; }
    unsigned nextCode() const { return next_; }

    void Put(unsigned code) {
        bits_ |= static_cast<uint64_t>(code) << count_;
        count_ += width_;
        while (count_ >= 8) {
            bytes_.push_back(static_cast<uint8_t>(bits_));
            bits_ >>= 8;
            count_ -= 8;
        }
        if (code == clear_) {
            Reset();
        } else if (awaiting_) {
            awaiting_ = false;
        } else if (next_ < gif::kLzwTableEntries) {
            if (++next_ == limit_ && width_ < gif::kMaxLzwCodeSize) {
                ++width_;
                limit_ = 1u << width_;
            }
        }
    }
    // The data with its slack of readable bytes behind it.
    std::vector<uint8_t> Finish() {
        if (count_ > 0) bytes_.push_back(static_cast<uint8_t>(bits_));
        count_ = 0;
        bits_ = 0;
        return bytes_;
    }

private:
    void Reset() {
        width_ = initial_;
        next_ = firstFree();
        limit_ = 1u << width_;
        awaiting_ = true;
    }
    const unsigned clear_;
    const unsigned initial_;
    unsigned width_ = 0, next_ = 0, limit_ = 0;
    bool awaiting_ = true;
    uint64_t bits_ = 0;
    unsigned count_ = 0;
    std::vector<uint8_t> bytes_;
};

// Codes of any width packed least significant bit first after `firstBit`
// unused bits.
class CodeBits {
public:
    explicit CodeBits(unsigned firstBit) : count_(firstBit) {}
    void Put(unsigned code, unsigned width) {
        bits_ |= static_cast<uint64_t>(code) << count_;
        count_ += width;
        while (count_ >= 8) {
            bytes_.push_back(static_cast<uint8_t>(bits_));
            bits_ >>= 8;
            count_ -= 8;
        }
    }
    // The bytes and `slack` bytes after them, of random-looking values.
    std::vector<uint8_t> Finish(size_t slack) {
        if (count_ > 0) bytes_.push_back(static_cast<uint8_t>(bits_));
        for (size_t i = 0; i < slack; ++i) bytes_.push_back(static_cast<uint8_t>(0xA5 ^ (i * 37)));
        return bytes_;
    }

private:
    uint64_t bits_ = 0;
    unsigned count_;
    std::vector<uint8_t> bytes_;
};

PrefixWalkOutcome Decoded(const std::vector<uint8_t>& data, int minimumCodeSize, const gif::ImageArea& area) {
    std::vector<uint8_t> padded(data);
    padded.resize(data.size() + gif::kLzwInputSlack, 0);
    const size_t stride = (static_cast<size_t>(area.storedWidth) + 3) & ~size_t{3};
    std::vector<uint8_t> rows(stride * static_cast<size_t>(area.storedHeight) + 4, 0);
    std::vector<uint8_t> table(gif::kLzwCodeTableBytes, 0);
    return gif::DecodeLzwPrefixes(std::span<const uint8_t>(padded.data(), data.size()), minimumCodeSize,
                                  gif::LzwCodeTable{table.data()}, gif::LzwPixelSink(rows.data(), stride, area));
}

PrefixWalkOutcome Walked(const std::vector<uint8_t>& data, int minimumCodeSize, const gif::ImageArea& area) {
    std::vector<uint8_t> padded(data);
    padded.resize(data.size() + gif::kLzwInputSlack, 0);
    auto table = std::make_unique<gif::LzwCodeWalkTable>();
    return gif::WalkLzwCodes(std::span<const uint8_t>(padded.data(), data.size()), minimumCodeSize,
                             gif::PixelsReachingScreen(area), *table);
}

const char* Name(PrefixWalkOutcome outcome) { return outcome == PrefixWalkOutcome::kDecoded ? "decoded" : "refused"; }

gif::ImageArea Area(int32_t width, int32_t height, int32_t storedWidth, int32_t storedHeight, bool interlaced) {
    return gif::ImageArea{width, height, storedWidth, storedHeight, interlaced};
}

struct Crafted {
    const char* name;
    int minimumCodeSize;
    std::vector<int> codes;  // -1: clear, -2: end; others as they stand
    PrefixWalkOutcome expected;
};

TEST(LzwCodeWalk, EndsHandMadeStreamsWhereTheDecoderDoes) {
    // Minimum code size 2: clear 4, end 5, first free 6.
    const std::vector<Crafted> cases = {
        {"plain stream to its end code", 2, {-1, 1, 1, 6, 7, 2, -2}, PrefixWalkOutcome::kDecoded},
        {"first code beyond the first free one", 2, {-1, 7, 1}, PrefixWalkOutcome::kRefused},
        {"first code after a clear beyond the first free one", 2, {-1, 1, 2, -1, 7}, PrefixWalkOutcome::kRefused},
        // The first free code's entry is not made yet: its prefix is still 0.
        {"first code the first free one, then unknown", 2, {-1, 6, 7}, PrefixWalkOutcome::kDecoded},
        {"first code the first free one, then known: decoded", 2, {-1, 6, 1, 2}, PrefixWalkOutcome::kDecoded},
        {"known code of a self-referring entry ends the image", 2, {-1, 6, 1, 6, 1}, PrefixWalkOutcome::kDecoded},
        {"code beyond the next free one walks the previous string", 2, {-1, 1, 7, 3}, PrefixWalkOutcome::kDecoded},
        // 7 past the next free code 6 makes entry 7 refer to itself; read as
        // a known code it ends the image.
        {"known code of a self-referring entry made by a code past the next free one", 2, {-1, 1, 7, 7, 7, 1},
         PrefixWalkOutcome::kDecoded},
        // Minimum code size 3: clear 8, first free 10. Before the clear, 13
        // past the next free code makes entry 12 refer forward to 13; after
        // it, 12 past the next free code 10, then the unknown 14 walks the
        // stale entry 12 from before the clear.
        {"unknown code walking a stale forward entry from before a clear", 3, {-1, 1, 2, 13, 3, -1, 1, 12, 14},
         PrefixWalkOutcome::kRefused},
        {"the same stale entry never walked", 3, {-1, 1, 2, 13, 3, -1, 1, 12, 4}, PrefixWalkOutcome::kDecoded},
        {"no end code: the data's end", 2, {-1, 1, 1, 6}, PrefixWalkOutcome::kDecoded},
        {"no clear code first", 2, {1, 1, 6, 7}, PrefixWalkOutcome::kDecoded},
        {"minimum code size 0", 0, {-1, 0, 0, 2, -2}, PrefixWalkOutcome::kDecoded},
        {"minimum code size 11", 11, {-1, 5, 5, 2050, -2}, PrefixWalkOutcome::kDecoded},
    };
    for (const Crafted& c : cases) {
        SCOPED_TRACE(c.name);
        CodeWriter writer(c.minimumCodeSize);
        for (int code : c.codes)
            writer.Put(code == -1 ? writer.clear() : code == -2 ? writer.end() : static_cast<unsigned>(code));
        const std::vector<uint8_t> data = writer.Finish();
        const gif::ImageArea area = Area(64, 64, 64, 64, false);
        const PrefixWalkOutcome model = Decoded(data, c.minimumCodeSize, area);
        EXPECT_EQ(model, c.expected) << "the decoder's own answer: " << Name(model);
        const PrefixWalkOutcome walked = Walked(data, c.minimumCodeSize, area);
        EXPECT_EQ(walked, model) << "have " << Name(walked) << ", want " << Name(model);
    }
}

TEST(LzwCodeWalk, AgreesWithTheDecoderOnRandomStreams) {
    std::mt19937 random(20270104);
    int refused = 0;
    constexpr int kStreams = 30000;
    for (int stream = 0; stream < kStreams; ++stream) {
        const int minimumCodeSize = std::uniform_int_distribution<int>(0, 11)(random);
        CodeWriter writer(minimumCodeSize);
        // Mostly known codes and the next free one, now and then a clear, an
        // end, a code past the next free one or the first free one after a clear.
        const int length = std::uniform_int_distribution<int>(1, stream % 10 == 0 ? 6000 : 300)(random);
        for (int i = 0; i < length; ++i) {
            const int pick = std::uniform_int_distribution<int>(0, 999)(random);
            const unsigned next = writer.nextCode();
            unsigned code;
            if (pick < 3) {
                code = writer.clear();
            } else if (pick < 4) {
                code = writer.end();
            } else if (pick < 10) {
                code = std::min(next + std::uniform_int_distribution<unsigned>(1, 3)(random), 4095u);
            } else if (pick < 14) {
                code = writer.firstFree();
            } else if (pick < 200) {
                code = std::min(next, 4095u);
            } else if (pick < 500) {
                code = std::uniform_int_distribution<unsigned>(0, writer.clear() - 1)(random);
            } else {
                code = std::uniform_int_distribution<unsigned>(0, std::min(next, 4096u) - 1)(random);
            }
            writer.Put(code);
        }
        const std::vector<uint8_t> data = writer.Finish();
        const int32_t width = std::uniform_int_distribution<int32_t>(1, 80)(random);
        const int32_t height = std::uniform_int_distribution<int32_t>(1, 80)(random);
        const int32_t storedWidth = std::uniform_int_distribution<int32_t>(0, width)(random);
        const int32_t storedHeight = storedWidth == 0 ? 0 : std::uniform_int_distribution<int32_t>(1, height)(random);
        const gif::ImageArea area = Area(width, height, storedWidth, storedHeight, stream % 3 == 0);
        const PrefixWalkOutcome model = Decoded(data, minimumCodeSize, area);
        const PrefixWalkOutcome walked = Walked(data, minimumCodeSize, area);
        refused += model == PrefixWalkOutcome::kRefused;
        if (walked != model) {
            ADD_FAILURE() << "stream " << stream << " (minimum code size " << minimumCodeSize << ", " << data.size()
                          << " bytes): have " << Name(walked) << ", want " << Name(model);
            break;
        }
    }
    // The streams reach both outcomes often enough to mean something.
    EXPECT_GT(refused, kStreams / 100);
    EXPECT_LT(refused, kStreams - kStreams / 100);
}

// The run scan eight codes at a time against one at a time, on random bits
// with breaks planted anywhere in the run: every width, every first bit,
// runs that end right where the readable bytes do.
TEST(LzwCodeWalk, ScansRunsEightAtATimeAsOneAtATime) {
    if (!gif::LzwRunScanHasEights()) GTEST_SKIP() << "no eight-code scan on this processor";
    std::mt19937 random(20270311);
    for (int trial = 0; trial < 20000; ++trial) {
        const unsigned codeSize = std::uniform_int_distribution<unsigned>(1, gif::kMaxLzwCodeSize)(random);
        const unsigned firstBit = std::uniform_int_distribution<unsigned>(0, 7)(random);
        const uint64_t count = std::uniform_int_distribution<uint64_t>(0, trial % 4 == 0 ? 600 : 60)(random);
        const unsigned clearCode = 1u << std::min(codeSize - 1, std::uniform_int_distribution<unsigned>(0, 11)(random));
        const unsigned nextCode = std::uniform_int_distribution<unsigned>(clearCode + 2, gif::kLzwTableEntries)(random);
        // Codes below the next free one and clear of the clear and end
        // codes, with now and then one that breaks the run.
        CodeBits bits(firstBit);
        const unsigned widest = (1u << codeSize) - 1;
        for (uint64_t i = 0; i < count; ++i) {
            const unsigned limit = std::min<uint64_t>(nextCode + i, widest);
            unsigned code = std::uniform_int_distribution<unsigned>(0, limit)(random);
            if (code - clearCode <= 1u) code = clearCode > 0 ? clearCode - 1 : limit;
            const int pick = std::uniform_int_distribution<int>(0, count < 40 ? 40 : 400)(random);
            if (pick == 0) code = clearCode;
            if (pick == 1) code = clearCode + 1;
            if (pick == 2 && nextCode + i < widest) code = std::uniform_int_distribution<unsigned>(
                static_cast<unsigned>(nextCode + i + 1), widest)(random);
            bits.Put(code & widest, codeSize);
        }
        // The readable bytes end exactly kLzwInputSlack past the run.
        const std::vector<uint8_t> bytes = bits.Finish(gif::kLzwInputSlack);
        const gif::LzwRun run{bytes.data(), bytes.data() + bytes.size(), firstBit, count, codeSize,
                              clearCode, nextCode};
        const uint64_t byCode = gif::ScanLzwRunByCode(run);
        const uint64_t byEights = gif::ScanLzwRunByEights(run);
        if (byEights != byCode) {
            ADD_FAILURE() << "trial " << trial << " (width " << codeSize << ", first bit " << firstBit << ", "
                          << count << " codes): have " << byEights << ", want " << byCode;
            break;
        }
    }
}

TEST(LzwCodeWalk, FindsTheFramesOfEveryProjectAndCorpusFile) {
    std::vector<std::filesystem::path> files = ProjectGifs();
    const std::vector<std::filesystem::path> corpus = GifsIn(SharedCorpusDir());
    files.insert(files.end(), corpus.begin(), corpus.end());
    ASSERT_GE(files.size(), 5u);
    for (const auto& file : files) {
        const std::vector<uint8_t> bytes = ReadFileBytes(file);
        const ImageCheckAgreement agreement = CompareImageCheck(bytes);
        EXPECT_EQ(agreement.disagreement, "") << file.filename().string();
    }
}

}  // namespace
}  // namespace zova::test
