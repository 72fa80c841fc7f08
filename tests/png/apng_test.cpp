// Animated PNG files: the animation read from the chunks, each frame decoded
// through a still PNG file of its own, against the pixels the test wrote;
// every broken rule making the file a still; the frame delays.
#include <gtest/gtest.h>

#include <cstring>

#include "png/apng_delay.h"
#include "png/apng_frame_png.h"
#include "png/png_limits.h"
#include "png/png_still_decoder.h"
#include "png_test_support.h"
#include "scoped_picture.h"
#include "test_support.h"
#include "zova.h"

namespace zova::test::png {
namespace {

using zova::png::ApngAnimation;
using zova::png::ApngStillReason;
using zova::png::DecodeApngFrame;
using zova::png::ReadApngAnimation;
using zova::png::StillImage;

// An image of the given kind whose every pixel differs from its neighbours.
RawImage Pattern(uint32_t width, uint32_t height, uint8_t colourType, uint8_t depth, uint32_t seed) {
    RawImage image;
    image.width = width;
    image.height = height;
    image.colourType = colourType;
    image.bitDepth = depth;
    // The largest sample the depth can hold: 1 for depth 1, 255 for depth 8, 65535 for depth 16.
    const uint32_t maximum = (1u << depth) - 1;
    // A full palette for the depth, 4 entries at depth 2 and 256 at depth 8. The casts let the
    // products wrap, so entry 86 has 258 - 256 = 2 as its first value.
    if (colourType == 3) {
        for (uint32_t i = 0; i <= maximum; ++i)
            image.palette.insert(image.palette.end(), {static_cast<uint8_t>(i * 3), static_cast<uint8_t>(255 - i),
                                                       static_cast<uint8_t>(i * 7)});
        // Shorter than the palette on purpose: entries without a value here are opaque by the PNG
        // rules. It needs at least three palette entries, so a palette image must have depth 2 or
        // more.
        image.transparency = {0, 40, 200};
    }
    for (size_t i = 0; i < size_t{width} * height * image.Channels(); ++i) {
        // A repeatable sequence: the same seed gives the same image on each run, which lets a test
        // build the frames a second time and compare. The unsigned arithmetic wraps by design.
        seed = seed * 1664525u + 1013904223u;
        // The lowest bits of such a generator repeat after few steps, so the sample is taken from
        // bit 10 up. maximum + 1 is a power of two, so the remainder simply keeps as many bits as
        // the depth has.
        const uint32_t value = (seed >> 10) % (maximum + 1);
        // A 16-bit sample takes two bytes, high byte first, as PNG stores it. Lower depths take
        // one byte a sample here, not yet packed.
        if (depth == 16)
            image.samples.insert(image.samples.end(), {static_cast<uint8_t>(value >> 8), static_cast<uint8_t>(value)});
        else
            image.samples.push_back(static_cast<uint8_t>(value));
    }
    return image;
}

RawFrame Frame(RawImage image, uint32_t x, uint32_t y, uint8_t dispose = 0, uint8_t blend = 0) {
    RawFrame frame;
    frame.image = std::move(image);
    frame.x = x;
    frame.y = y;
    frame.disposeOp = dispose;
    frame.blendOp = blend;
    return frame;
}

// A 12 x 10 canvas: the whole canvas, a 6 x 4 frame at (3, 2), a 1 x 1 one
// at the far corner.
std::vector<RawFrame> ThreeFrames(uint8_t colourType = 6, uint8_t depth = 8, bool interlaced = false) {
    // The sizes and places matter to BrokenRules(), whose changes are worked out from them: the
    // second frame ends at x 9 and y 6, the third covers the canvas's last pixel. The three
    // dispose operations and both blend operations each occur.
    std::vector<RawFrame> frames = {Frame(Pattern(12, 10, colourType, depth, 1), 0, 0, 1, 0),
                                    Frame(Pattern(6, 4, colourType, depth, 2), 3, 2, 2, 1),
                                    Frame(Pattern(1, 1, colourType, depth, 3), 11, 9, 0, 1)};
    // A denominator of 0 is legal and must come through the reading as written; turning it into
    // time is left to the delay functions.
    frames[1].delayNumerator = 7;
    frames[1].delayDenominator = 0;
    for (RawFrame& frame : frames) frame.image.interlaced = interlaced;
    return frames;
}

std::string DifferenceFrom(const StillImage& image, const RawImage& written) {
    const std::vector<uint8_t> expected = ExpectedBgra(written);
    // Compared before the pixels, since the loop runs over the expected size and would read past
    // the end of a smaller image.
    if (image.width != written.width || image.height != written.height) return "another size";
    for (size_t i = 0; i < expected.size(); i += 4)
        if (std::memcmp(image.pixels.get() + i, &expected[i], 4) != 0)
            return "pixel " + std::to_string(i / 4) + " differs";
    return {};
}

// Every frame of the file decoded and compared with what was written.
void ExpectFramesAsWritten(const std::vector<uint8_t>& file, const std::vector<RawFrame>& frames) {
    const ApngAnimation animation = ReadApngAnimation(file);
    // A failed ASSERT returns from this helper only, so a caller goes on with its own checks. Here
    // it keeps the code below from indexing frames that were not read.
    ASSERT_TRUE(animation.animated()) << StillReasonName(animation.stillReason);
    ASSERT_EQ(animation.frames.size(), frames.size());
    for (size_t i = 0; i < frames.size(); ++i) {
        SCOPED_TRACE("frame " + std::to_string(i));
        const auto& control = animation.frames[i].control;
        EXPECT_EQ(control.width, frames[i].image.width);
        EXPECT_EQ(control.height, frames[i].image.height);
        EXPECT_EQ(control.x, frames[i].x);
        EXPECT_EQ(control.y, frames[i].y);
        EXPECT_EQ(control.delayNumerator, frames[i].delayNumerator);
        EXPECT_EQ(control.delayDenominator, frames[i].delayDenominator);
        EXPECT_EQ(control.disposeOp, frames[i].disposeOp);
        EXPECT_EQ(control.blendOp, frames[i].blendOp);
        StillImage image;
        ASSERT_EQ(DecodeApngFrame(animation, i, image), static_cast<DWORD>(ERROR_SUCCESS));
        EXPECT_TRUE(image.complete);
        EXPECT_EQ(DifferenceFrom(image, frames[i].image), "");
        // The frame's file is a PNG file another decoder reads the same.
        std::vector<uint8_t> frameFile;
        // An error made alike in building the frame's file and in decoding it could cancel out
        // above. Reading the same file with the reference decoder brings it to light.
        ASSERT_EQ(zova::png::BuildFramePng(animation, i, frameFile), static_cast<DWORD>(ERROR_SUCCESS));
        const ReferenceImage reference = DecodeWithReference(frameFile);
        ASSERT_TRUE(reference.decoded) << reference.problem;
        EXPECT_EQ(CompareBgraWithRgba(image.pixels.get(), reference.rgba, image.width, image.height), "");
    }
}

TEST(ApngFrames, TheDefaultImageAsFirstFrame) {
    const std::vector<RawFrame> frames = ThreeFrames();
    const std::vector<uint8_t> file = JoinChunks(ApngChunks(12, 10, frames, true, nullptr, 3));
    const ApngAnimation animation = ReadApngAnimation(file);
    EXPECT_TRUE(animation.defaultImageIsFirstFrame);
    EXPECT_EQ(animation.playCount, 3u);
    ExpectFramesAsWritten(file, frames);
    // The still decode shows the default image, the first frame.
    StillImage still;
    ASSERT_EQ(zova::png::DecodeStill(file, still), static_cast<DWORD>(ERROR_SUCCESS));
    EXPECT_EQ(DifferenceFrom(still, frames[0].image), "");
}

TEST(ApngFrames, ADefaultImageOutsideTheAnimation) {
    const std::vector<RawFrame> frames = ThreeFrames();
    // A seed no frame uses, so that a mix-up of the default image with a frame shows in the
    // pixels.
    const RawImage fallback = Pattern(12, 10, 6, 8, 77);
    const std::vector<uint8_t> file = JoinChunks(ApngChunks(12, 10, frames, false, &fallback));
    const ApngAnimation animation = ReadApngAnimation(file);
    EXPECT_FALSE(animation.defaultImageIsFirstFrame);
    ExpectFramesAsWritten(file, frames);
    StillImage still;
    ASSERT_EQ(zova::png::DecodeStill(file, still), static_cast<DWORD>(ERROR_SUCCESS));
    EXPECT_EQ(DifferenceFrom(still, fallback), "");
}

// The shared chunks a frame's file takes (PLTE, tRNS), low depths, 16 bits,
// grey, and interlaced frames.
TEST(ApngFrames, EveryKindOfFrame) {
    struct Case {
        uint8_t colourType, depth;
        bool interlaced;
    };
    // The low depths give rows that end inside a byte: 12 pixels of depth 1 take 12 bits. With
    // interlacing, the 1 x 1 frame has a pixel in the first pass alone, and the other passes are
    // empty.
    for (const Case& c : {Case{3, 8, false}, Case{3, 2, true}, Case{0, 1, false}, Case{0, 16, true}, Case{4, 8, true},
                          Case{2, 16, false}, Case{6, 16, true}}) {
        SCOPED_TRACE("colour type " + std::to_string(c.colourType) + " depth " + std::to_string(c.depth) +
                     (c.interlaced ? " interlaced" : ""));
        const std::vector<RawFrame> frames = ThreeFrames(c.colourType, c.depth, c.interlaced);
        // Each kind runs twice because the first frame's data lies in a different place: in IDAT
        // when the default image is that frame, in fdAT when it is not.
        ExpectFramesAsWritten(JoinChunks(ApngChunks(12, 10, frames, true)), frames);
        ExpectFramesAsWritten(JoinChunks(ApngChunks(12, 10, frames, false)), frames);
    }
}

// The sequence numbers of fcTL and fdAT rewritten in order, as a writer would.
void Renumber(std::vector<RawChunk>& chunks) {
    // fcTL and fdAT share one sequence in file order, so a single counter serves both.
    uint32_t sequence = 0;
    for (RawChunk& chunk : chunks)
        if (chunk.type == "fcTL" || chunk.type == "fdAT") {
            std::vector<uint8_t> number;
            PutBe32(number, sequence++);
            // Only the first four bytes, the sequence number, are overwritten; the chunk must have
            // that many.
            std::copy(number.begin(), number.end(), chunk.data.begin());
        }
}

// `nth` counts from 0 and goes down only at chunks of the type, because the type is compared
// first. Without a match the result is chunks.size(), which is no valid index, so callers either
// know the chunk is there or check.
size_t IndexOf(const std::vector<RawChunk>& chunks, const std::string& type, int nth = 0) {
    for (size_t i = 0; i < chunks.size(); ++i)
        if (chunks[i].type == type && nth-- == 0) return i;
    return chunks.size();
}

// Overwrites four bytes in place, most significant first; the data must reach at least to offset +
// 4.
void SetBe32(RawChunk& chunk, size_t offset, uint32_t value) {
    std::vector<uint8_t> bytes;
    PutBe32(bytes, value);
    std::copy(bytes.begin(), bytes.end(), chunk.data.begin() + static_cast<std::ptrdiff_t>(offset));
}

// Ways to break the animation of ThreeFrames(), and the reason each gives.
struct BrokenRule {
    const char* what;
    // A plain function pointer is enough since the lambdas below capture nothing. Each change
    // expects the unbroken chunks of ThreeFrames() on the 12 x 10 canvas, with the default image
    // as the first frame.
    void (*change)(std::vector<RawChunk>&);
    ApngStillReason reason;
};

std::vector<BrokenRule> BrokenRules() {
    // In acTL the frame count is at offset 0; in fcTL the width is at 4, x at 12 and y at 16.
    // Moving the 6-wide frame to x 7 ends it at 13, past 12, and the 1-high one at y 10 ends at
    // 11, past 10. With x 0xFFFFFFFE the sum x + 6 is 4 in 32 bits, which would look as if it
    // fitted, so the check must not wrap.
    return {
        {"num_frames one more", [](auto& c) { SetBe32(c[IndexOf(c, "acTL")], 0, 4); },
         ApngStillReason::kFrameCountMismatch},
        {"num_frames one fewer", [](auto& c) { SetBe32(c[IndexOf(c, "acTL")], 0, 2); },
         ApngStillReason::kFrameCountMismatch},
        {"num_frames 0", [](auto& c) { SetBe32(c[IndexOf(c, "acTL")], 0, 0); }, ApngStillReason::kNoFrames},
        {"no acTL", [](auto& c) { c.erase(c.begin() + IndexOf(c, "acTL")); }, ApngStillReason::kNoAnimationControl},
        {"acTL after IDAT",
         [](auto& c) {
             // Copied before the erase, which shifts the chunks behind it. Put back after the
             // second IDAT, it comes too late to count, so the reason is the same as for no acTL
             // at all.
             RawChunk control = c[IndexOf(c, "acTL")];
             c.erase(c.begin() + IndexOf(c, "acTL"));
             c.insert(c.begin() + IndexOf(c, "IDAT", 1) + 1, control);
         },
         ApngStillReason::kNoAnimationControl},
        {"two acTL", [](auto& c) { c.insert(c.begin() + IndexOf(c, "acTL"), c[IndexOf(c, "acTL")]); },
         ApngStillReason::kDuplicateControl},
        {"sequence numbers swapped",
         [](auto& c) { std::swap(c[IndexOf(c, "fdAT", 0)].data, c[IndexOf(c, "fdAT", 1)].data); },
         ApngStillReason::kSequenceOutOfOrder},
        {"a sequence number skipped", [](auto& c) { SetBe32(c[IndexOf(c, "fcTL", 2)], 0, 99); },
         ApngStillReason::kSequenceOutOfOrder},
        {"a frame past the right edge", [](auto& c) { SetBe32(c[IndexOf(c, "fcTL", 1)], 12, 7); },
         ApngStillReason::kFrameOutsideCanvas},
        {"a frame past the bottom", [](auto& c) { SetBe32(c[IndexOf(c, "fcTL", 2)], 16, 10); },
         ApngStillReason::kFrameOutsideCanvas},
        {"an offset that wraps", [](auto& c) { SetBe32(c[IndexOf(c, "fcTL", 1)], 12, 0xFFFFFFFEu); },
         ApngStillReason::kFrameOutsideCanvas},
        {"the default frame narrower", [](auto& c) { SetBe32(c[IndexOf(c, "fcTL", 0)], 4, 11); },
         ApngStillReason::kDefaultFrameDiffers},
        {"a frame of width 0", [](auto& c) { SetBe32(c[IndexOf(c, "fcTL", 1)], 4, 0); },
         ApngStillReason::kBadFrameControl},
        {"dispose_op 3", [](auto& c) { c[IndexOf(c, "fcTL", 1)].data[24] = 3; }, ApngStillReason::kBadFrameControl},
        {"blend_op 2", [](auto& c) { c[IndexOf(c, "fcTL", 2)].data[25] = 2; }, ApngStillReason::kBadFrameControl},
        {"an fcTL of 25 bytes", [](auto& c) { c[IndexOf(c, "fcTL", 1)].data.pop_back(); },
         ApngStillReason::kBadFrameControl},
        {"a frame without data",
         [](auto& c) {
             // Both fdAT chunks of the second frame go, leaving its fcTL with no data before the
             // next fcTL.
             c.erase(c.begin() + IndexOf(c, "fdAT", 0), c.begin() + IndexOf(c, "fdAT", 0) + 2);
             // Closes the gap in the numbers. Otherwise the sequence would be broken too, and the
             // case could give that reason instead of the one it is for.
             Renumber(c);
         },
         ApngStillReason::kFrameWithoutData},
        {"the last frame without data",
         [](auto& c) {
             c.erase(c.begin() + IndexOf(c, "fdAT", 2), c.begin() + IndexOf(c, "fdAT", 2) + 1);
             // Index 2 again, not 3: after the first erase the last frame's second fdAT has moved
             // up into that place.
             c.erase(c.begin() + IndexOf(c, "fdAT", 2));
             Renumber(c);
         },
         ApngStillReason::kFrameWithoutData},
        {"fdAT before IDAT",
         [](auto& c) {
             RawChunk data = c[IndexOf(c, "fdAT")];
             c.insert(c.begin() + IndexOf(c, "IDAT"), data);
             // The numbers are put in order around the inserted chunk, so its place before IDAT is
             // the only thing wrong.
             Renumber(c);
         },
         ApngStillReason::kDataOutOfPlace},
        {"IDAT after the frames", [](auto& c) { c.insert(c.end() - 1, c[IndexOf(c, "IDAT")]); },
         ApngStillReason::kDataOutOfPlace},
        {"acTL with a bad CRC", [](auto& c) { c[IndexOf(c, "acTL")].crc = 1; }, ApngStillReason::kDamagedChunk},
        {"fcTL with a bad CRC", [](auto& c) { c[IndexOf(c, "fcTL", 1)].crc = 1; }, ApngStillReason::kDamagedChunk},
        {"fdAT with a bad CRC", [](auto& c) { c[IndexOf(c, "fdAT", 3)].crc = 1; }, ApngStillReason::kDamagedChunk},
    };
}

// Named decision InvalidAnimationIsStill: each broken rule, and the still
// that remains shows the default image.
TEST(ApngFrames, EveryBrokenRuleMakesAStill) {
    for (const BrokenRule& c : BrokenRules()) {
        SCOPED_TRACE(c.what);
        // Built anew for each rule, so that the changes never add up and each reason comes from
        // one fault.
        std::vector<RawChunk> chunks = ApngChunks(12, 10, ThreeFrames(), true);
        c.change(chunks);
        const std::vector<uint8_t> file = JoinChunks(chunks);
        const ApngAnimation animation = ReadApngAnimation(file);
        EXPECT_EQ(animation.stillReason, c.reason)
            << "have " << StillReasonName(animation.stillReason) << ", want " << StillReasonName(c.reason);
        // A still keeps nothing of the frames read before the fault, even when only the last chunk
        // was bad.
        EXPECT_TRUE(animation.frames.empty());
        EXPECT_FALSE(animation.defaultImageIsFirstFrame);
        StillImage still;
        EXPECT_EQ(zova::png::DecodeStill(file, still), static_cast<DWORD>(ERROR_SUCCESS));
        // With no frames, index 0 is already out of range, and the decoder must refuse it instead
        // of falling back to the default image.
        EXPECT_EQ(DecodeApngFrame(animation, 0, still), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    }
}

class ApngPictures : public GdiLeakCheck {};

// Named decision InvalidAnimationIsStill, through the interface: each broken
// rule loads as a still picture of the default image, not as a failure. The
// default image has alpha, so its bitmap is the same on every screen.
TEST_F(ApngPictures, EveryBrokenRuleLoadsAsTheDefaultImage) {
    const RawImage shown = ThreeFrames()[0].image;
    std::vector<uint8_t> want = ExpectedBgra(shown);
    // The colours are premultiplied to the nearest step and the alpha is left as it is. For a
    // colour of 130 and an alpha of 100, 13000 + 127 = 13127, and divided by 255 that is 51;
    // without the 127 it would be 50.
    for (size_t p = 0; p < want.size(); p += 4)
        for (int c = 0; c < 3; ++c) want[p + c] = static_cast<uint8_t>((want[p + c] * want[p + 3] + 127) / 255);
    for (const BrokenRule& c : BrokenRules()) {
        SCOPED_TRACE(c.what);
        std::vector<RawChunk> chunks = ApngChunks(12, 10, ThreeFrames(), true);
        c.change(chunks);
        const std::vector<uint8_t> file = JoinChunks(chunks);
        // Cleared so that the error in the failure message belongs to this load.
        SetLastError(ERROR_SUCCESS);
        const ScopedPicture picture(ZOVA_LoadPictureMemory(file.data(), static_cast<DWORD>(file.size()), 0));
        ASSERT_GT(picture.get(), 0) << "last error " << GetLastError();
        // A still counts 0 frames, yet its picture is read as frame 0 below.
        EXPECT_EQ(ZOVA_GetFrameCount(picture.get()), 0);
        std::vector<uint8_t> have(want.size());
        ASSERT_TRUE(ZOVA_CopyPixels(picture.get(), 0, have.data(), 12 * 4, static_cast<DWORD>(have.size()),
                                    ZOVA_PIXELS_PREMULTIPLIED));
        EXPECT_EQ(have, want);
    }
}

// Where a chunk starts in the joined file.
size_t OffsetOf(const std::vector<RawChunk>& chunks, size_t index) {
    // The 8 bytes are the PNG signature. Each chunk then adds its data and 12 bytes: length, type
    // and CRC, 4 each. After a first chunk of 13 data bytes the second starts at 8 + 25 = 33.
    size_t offset = 8;
    for (size_t i = 0; i < index; ++i) offset += 12 + chunks[i].data.size();
    return offset;
}

TEST(ApngFrames, AFileCutInsideAnAnimationChunkIsAStill) {
    const std::vector<RawChunk> chunks = ApngChunks(12, 10, ThreeFrames(), true);
    const std::vector<uint8_t> file = JoinChunks(chunks);
    const size_t lastData = IndexOf(chunks, "fdAT", 3), lastControl = IndexOf(chunks, "fcTL", 2);
    // IndexOf gives the size when nothing matches, and the offsets would then mean the end of the
    // file.
    ASSERT_LT(lastData, chunks.size());
    ASSERT_LT(lastControl, chunks.size());
    // The file ends 2 bytes into the last fdAT's data, or 5 into the last fcTL's.
    for (const size_t end : {OffsetOf(chunks, lastData) + 8 + 2, OffsetOf(chunks, lastControl) + 8 + 5}) {
        const std::vector<uint8_t> cut(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(end));
        EXPECT_EQ(ReadApngAnimation(cut).stillReason, ApngStillReason::kCutChunk) << "cut at " << end;
    }
    // Cut after the last frame's data: IEND alone is missing, and the animation holds.
    const std::vector<uint8_t> noEnd(file.begin(), file.end() - 12);
    EXPECT_TRUE(ReadApngAnimation(noEnd).animated());
}

TEST(ApngFrames, DamagedFrameDataKeepsTheRowsBeforeTheDamage) {
    // Colour type 2 without transparency has no alpha of its own, so the alpha found below can
    // come only from the rows that were lost.
    std::vector<RawFrame> frames = {Frame(Pattern(12, 10, 2, 8, 1), 0, 0), Frame(Pattern(12, 10, 2, 8, 2), 0, 0)};
    std::vector<RawChunk> chunks = ApngChunks(12, 10, frames, true);
    // The second half of frame 1's data replaced: its CRC recomputed, so only the stream is at fault.
    RawChunk& secondHalf = chunks[IndexOf(chunks, "fdAT", 1)];
    // The first four bytes are the sequence number and stay, or the file would be refused as an
    // animation before any frame was decoded.
    std::fill(secondHalf.data.begin() + 4, secondHalf.data.end(), 0xFF);
    const std::vector<uint8_t> file = JoinChunks(chunks);
    const ApngAnimation read = ReadApngAnimation(file);
    ASSERT_TRUE(read.animated()) << StillReasonName(read.stillReason);
    StillImage image;
    // Damage in the stream is not a failure of the call: the frame is delivered, and `complete`
    // tells that rows are missing.
    ASSERT_EQ(DecodeApngFrame(read, 1, image), static_cast<DWORD>(ERROR_SUCCESS));
    EXPECT_FALSE(image.complete);
    EXPECT_TRUE(image.hasAlpha);
    const std::vector<uint8_t> expected = ExpectedBgra(frames[1].image);
    // One row is 12 pixels of 4 bytes. Only the first is compared, as how many more survive
    // depends on where the compressed data was split.
    EXPECT_EQ(std::memcmp(image.pixels.get(), expected.data(), 12 * 4), 0) << "the first row";
    // In BGRA the last byte of the image is the last pixel's alpha; 0 means that a lost row stays
    // transparent.
    EXPECT_EQ(image.pixels[image.ByteCount() - 1], 0) << "the last pixel's alpha";
}

// Named decision BrowserFrameDelay: 10 ms or less is shown as 100 ms, 11 ms as
// written.
TEST(ApngDelay, MillisecondsAsBrowsersShowThem) {
    struct Case {
        uint16_t numerator, denominator;
        // `milliseconds` is the delay as the file gives it, `shown` the one used for display.
        uint32_t milliseconds, shown;
    };
    // A denominator of 0 counts as 100, so 5/0 is 50 ms. Fractions are cut, not rounded: 2/3 gives
    // 666. The threshold is applied after the cut, so 700/65535, about 10.68 ms, becomes 10 and is
    // shown as 100. The largest delay, 65535/1, is 65535000 ms and fits 32 bits.
    const Case cases[] = {
        {0, 0, 0, 100},
        {0, 1000, 0, 100},
        {1, 100, 10, 100},
        {1, 0, 10, 100},
        {11, 1000, 11, 11},
        {5, 0, 50, 50},
        {1, 3, 333, 333},
        {2, 3, 666, 666},
        {1, 1, 1000, 1000},
        {3, 30, 100, 100},
        {65535, 1, 65535000, 65535000},
        {1, 65535, 0, 100},
        {655, 65535, 9, 100},
        {700, 65535, 10, 100},
    };
    for (const Case& c : cases) {
        zova::png::ApngFrameControl control;
        control.delayNumerator = c.numerator;
        control.delayDenominator = c.denominator;
        EXPECT_EQ(zova::png::FrameDelayMilliseconds(control), c.milliseconds) << c.numerator << "/" << c.denominator;
        EXPECT_EQ(zova::png::ShownFrameDelayMilliseconds(control), c.shown) << c.numerator << "/" << c.denominator;
    }
}

// Named limit ApngFrames: an acTL may declare kMaxApngFrames frames (here
// more than the file has, so the count mismatches), but one more makes the
// file its default image alone, before a frame is read.
TEST(ApngFrames, ADeclaredFrameCountOverTheLimitIsAStill) {
    // The file always holds three frames; only the number declared in its acTL changes.
    const struct {
        uint32_t declared;
        ApngStillReason reason;
    } cases[] = {
        {3, ApngStillReason::kAnimated},
        {static_cast<uint32_t>(zova::png::kMaxApngFrames), ApngStillReason::kFrameCountMismatch},
        {static_cast<uint32_t>(zova::png::kMaxApngFrames + 1), ApngStillReason::kTooManyFrames},
        {0xFFFFFFFFu, ApngStillReason::kTooManyFrames},
    };
    for (const auto& c : cases) {
        std::vector<RawChunk> chunks = ApngChunks(12, 10, ThreeFrames(), true);
        SetBe32(chunks[IndexOf(chunks, "acTL")], 0, c.declared);
        const ApngStillReason have = ReadApngAnimation(JoinChunks(chunks)).stillReason;
        EXPECT_EQ(have, c.reason) << c.declared << " frames declared: have " << StillReasonName(have) << ", want "
                                  << StillReasonName(c.reason);
    }
}

// Named limit ApngDataChunks: the frames may be made of kMaxApngDataChunks
// data chunks together, here the default image's IDAT split by empty ones;
// one more makes the file its default image alone.
TEST(ApngFrames, DataChunksOverTheLimitMakeAStill) {
    const std::vector<RawChunk> chunks = ApngChunks(12, 10, ThreeFrames(), true);
    const std::vector<uint8_t> file = JoinChunks(chunks);
    // The count of data chunks in the unchanged file, IDAT and fdAT together, from which the
    // number to add is worked out.
    const size_t pieces = ReadApngAnimation(file).dataPieces.size();
    // Keeps the unsigned subtractions below from wrapping to a huge count.
    ASSERT_LT(pieces, zova::png::kMaxApngDataChunks);
    // An empty IDAT: its length, type and the CRC of the type.
    const std::vector<uint8_t> empty = JoinChunks({RawChunk{"IDAT", {}, {}}});
    // JoinChunks puts the signature in front, so the first 8 bytes are dropped to leave the bare
    // chunk.
    const std::vector<uint8_t> emptyChunk(empty.begin() + 8, empty.end());
    ASSERT_EQ(emptyChunk.size(), 12u);
    // The start of the chunk after the first IDAT. Empty chunks put here leave the compressed
    // stream as it was, and the sequence numbers too, as IDAT carries none.
    const size_t afterData = OffsetOf(chunks, IndexOf(chunks, "IDAT") + 1);
    // The first round comes to exactly the limit, the second to one more.
    for (const size_t extra : {zova::png::kMaxApngDataChunks - pieces, zova::png::kMaxApngDataChunks - pieces + 1}) {
        std::vector<uint8_t> split(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(afterData));
        // Room for the whole file at once, since the loop below appends a great many small pieces.
        split.reserve(file.size() + extra * 12);
        for (size_t i = 0; i < extra; ++i) split.insert(split.end(), emptyChunk.begin(), emptyChunk.end());
        split.insert(split.end(), file.begin() + static_cast<std::ptrdiff_t>(afterData), file.end());
        const ApngAnimation animation = ReadApngAnimation(split);
        const bool within = pieces + extra <= zova::png::kMaxApngDataChunks;
        // Too many data chunks share their reason with too many frames; there is none of their
        // own.
        EXPECT_EQ(animation.stillReason, within ? ApngStillReason::kAnimated : ApngStillReason::kTooManyFrames)
            << pieces + extra << " data chunks: have " << StillReasonName(animation.stillReason);
        if (within) {
            // Empty chunks are kept as pieces like the others, so the limit bounds the list itself
            // and not just the bytes in it.
            EXPECT_EQ(animation.dataPieces.size(), zova::png::kMaxApngDataChunks);
        }
    }
}

TEST(ApngFrames, APlainPngFileIsAStillWithoutReadingItsImageData) {
    const std::vector<uint8_t> file = EncodePng(Pattern(12, 10, 2, 8, 5));
    EXPECT_EQ(ReadApngAnimation(file).stillReason, ApngStillReason::kNoAnimationControl);
    // Empty input has no signature, which is told apart from a PNG file that merely lacks an acTL.
    EXPECT_EQ(ReadApngAnimation({}).stillReason, ApngStillReason::kNotPng);
}

}  // namespace
}  // namespace zova::test::png
