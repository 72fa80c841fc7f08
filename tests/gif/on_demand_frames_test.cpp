// Frames composed on demand against the eager composition, the model: every
// frame the model keeps, asked for in order, in reverse and in a random
// order, must be the model's frame pixel for pixel, with the same delays and
// the same frame count (where the model's own frame budget did not cut it
// short). On the shared corpus, the project's GIF data and samples and the
// regression files, for the library composition and the standard one. The
// suite runs again on 16- and 24-bit screens, where the library composition
// goes through device contexts.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <numeric>
#include <random>
#include <vector>

#include "gif/animated/animated_gif.h"
#include "gif/animated/composition_rules.h"
#include "picture/gdi_headroom.h"
#include "picture/file_bytes.h"
#include "gif/animated/gif_frame_source.h"
#include "gif_writer.h"
#include "project_gifs.h"
#include "route_comparison.h"
#include "zova_gdi_guards.h"

namespace zova::test {
namespace {

using gif::GifFrameSource;

struct Model {
    std::vector<int32_t> delays;
    std::vector<uint64_t> digests;
    // The model stopped at its budget of snapshots, or of GDI objects.
    bool cutShort = false;
};

Model EagerModel(LPCWSTR path, CAnimatedGif::Composition composition) {
    Model model;
    const uint64_t gdiFrames = GifFramesWithinHeadroom();
    CAnimatedGif eager(CAnimatedGif::kMaxFrameBytes, CAnimatedGif::Route::kFast, composition);
    if (!eager.LoadFile(path)) return model;
    const RouteSnapshot snapshot = SnapshotOf(1, eager);
    for (const FrameFacts& frame : snapshot.frames) {
        // A model frame that cannot be read back would match any other.
        EXPECT_TRUE(frame.readBack);
        model.delays.push_back(frame.delay);
        model.digests.push_back(frame.digest);
    }
    if (!snapshot.frames.empty()) {
        // Where the model met its budget of snapshots or of GDI objects, the
        // frames on demand go on.
        const uint64_t allowed = gif::FramesAllowed(CAnimatedGif::kMaxFrameBytes, snapshot.frames[0].width,
                                                    snapshot.frames[0].height, gdiFrames);
        model.cutShort = snapshot.frames.size() >= allowed;
    }
    return model;
}

std::unique_ptr<GifFrameSource> OnDemand(LPCWSTR path, GifFrameSource::Kind kind) {
    FileBytes file = ReadWholeFile(path, gif::kMaxGifFileBytes);
    if (file.failure != ERROR_SUCCESS) return nullptr;
    auto source = std::make_unique<GifFrameSource>(std::move(file.bytes), file.size, kind, true);
    ScreenDC screen;
    if (!screen || !source->Load(screen.get())) return nullptr;
    BitmapObject first(source->ReleaseFirstFrame());
    return source;
}

class OnDemandFrames : public GdiLeakCheck {
protected:
    void ExpectModelFrames(const std::vector<std::filesystem::path>& files) {
        for (const auto& file : files) {
            const WideString path = WidePath(file);
            for (const bool standard : {false, true}) {
                SCOPED_TRACE(file.filename().string() + (standard ? " (standard)" : " (library)"));
                const Model model = EagerModel(path.c_str(), standard ? CAnimatedGif::Composition::kStandard
                                                                      : CAnimatedGif::Composition::kLibrary);
                const auto source =
                    OnDemand(path.c_str(), standard ? GifFrameSource::Kind::kStandard : GifFrameSource::Kind::kLibrary);
                if (model.digests.empty()) {
                    EXPECT_TRUE(!source || source->frameCount() == 0) << "frames where the model has none";
                    continue;
                }
                ASSERT_NE(source, nullptr);
                const int32_t modelFrames = static_cast<int32_t>(model.digests.size());
                if (model.cutShort) {
                    EXPECT_GE(source->frameCount(), modelFrames);
                } else {
                    EXPECT_EQ(source->frameCount(), modelFrames);
                }
                const int32_t frames = std::min(source->frameCount(), modelFrames);
                for (int32_t i = 0; i < frames; ++i) EXPECT_EQ(source->delays()[static_cast<size_t>(i)], model.delays[static_cast<size_t>(i)]) << "delay of frame " << i;
                ExpectOrder(*source, model, Ascending(frames), "in order");
                std::vector<int32_t> reverse = Ascending(frames);
                std::reverse(reverse.begin(), reverse.end());
                ExpectOrder(*source, model, reverse, "in reverse");
                std::vector<int32_t> shuffled = Ascending(frames);
                std::shuffle(shuffled.begin(), shuffled.end(), std::mt19937(static_cast<uint32_t>(frames)));
                ExpectOrder(*source, model, shuffled, "in a random order");
                // A frame's own bitmap holds what the working canvas showed.
                for (const int32_t frame : {0, frames / 2, frames - 1}) {
                    BitmapObject made(source->MakeFrameBitmap(frame));
                    EXPECT_EQ(PixelDigest(made.get()), model.digests[static_cast<size_t>(frame)]) << "bitmap of frame " << frame;
                }
                // Afresh, the first frames asked for go back and forth before
                // the last one was ever composed: states are then kept after
                // restores, and later moves start from them.
                const auto seeking =
                    OnDemand(path.c_str(), standard ? GifFrameSource::Kind::kStandard : GifFrameSource::Kind::kLibrary);
                ASSERT_NE(seeking, nullptr);
                ExpectOrder(*seeking, model, SeeksBeforeTheEnd(frames), "seeking on the first pass");
            }
        }
    }

    // A third of the frames, back to a sixth, on to two thirds, back to a
    // quarter, on to the last one: each move forward past the frames seen
    // so far starts from a kept state and composes frames for the first time.
    static std::vector<int32_t> SeeksBeforeTheEnd(int32_t count) {
        std::vector<int32_t> order;
        const auto to = [&order](int32_t from, int32_t end) {
            for (int32_t frame = from; frame < end; ++frame) order.push_back(frame);
        };
        to(0, count / 3);
        to(count / 6, 2 * count / 3);
        to(count / 4, count);
        return order;
    }

    static std::vector<int32_t> Ascending(int32_t count) {
        std::vector<int32_t> frames(static_cast<size_t>(count));
        std::iota(frames.begin(), frames.end(), 0);
        return frames;
    }

    static void ExpectOrder(GifFrameSource& source, const Model& model, const std::vector<int32_t>& order,
                            const char* how) {
        int differing = 0;
        for (const int32_t frame : order) {
            if (PixelDigest(source.ComposeFrame(frame)) != model.digests[static_cast<size_t>(frame)] && ++differing <= 3)
                ADD_FAILURE() << how << ": frame " << frame << " differs from the model's";
        }
    }
};

TEST_F(OnDemandFrames, SharedCorpus) {
    const std::vector<std::filesystem::path> files = GifsIn(SharedCorpusDir());
    if (files.empty()) GTEST_SKIP() << "no corpus folder";
    ExpectModelFrames(files);
}

// The project's files in two tests, each its own share of the run time
// (the long regression animations take the most), so that neither nears its
// time limit in the slow builds that check memory.
TEST_F(OnDemandFrames, TestDataAndSamples) {
    std::vector<std::filesystem::path> files;
    for (const std::filesystem::path& file : ProjectGifs())
        if (file.parent_path().filename() != "regressions") files.push_back(file);
    ASSERT_GE(files.size(), 5u);
    ExpectModelFrames(files);
}

TEST_F(OnDemandFrames, RegressionFiles) {
    std::vector<std::filesystem::path> files;
    for (const std::filesystem::path& file : ProjectGifs())
        if (file.parent_path().filename() == "regressions") files.push_back(file);
    ASSERT_GE(files.size(), 1u);
    ExpectModelFrames(files);
}

// The load takes frame 0's verdict from its decode, not from a walk over
// its codes: a first image that the decoder refuses leaves no frame, as
// eagerly, whatever images follow it, and one it takes leaves them all.
TEST_F(OnDemandFrames, AFirstImageTheDecoderRefusesLeavesNoFrame) {
    // Eight colours: minimum code size 3, clear 8, end 9, first free 10, 4-bit codes.
    struct FirstImage {
        const char* name;
        std::vector<uint8_t> rawData;
        int minimumCodeSize;
        int32_t frames;  // as the eager composition has them
        bool endsTheFile = false;  // nothing follows the first image's data
    };
    const std::vector<FirstImage> cases = {
        {"well formed", {}, -1, 3},
        {"a first code beyond the first free one", SubBlocks(PackCodes({{8, 4}, {11, 4}, {1, 4}, {9, 4}})), 3, 0},
        {"a prefix referring forward under an unknown code",
         SubBlocks(PackCodes({{8, 4}, {1, 4}, {12, 4}, {13, 4}, {9, 4}})), 3, 3},
        {"a minimum code size of 12", SubBlocks(PackCodes({{1, 13}})), 12, 0},
        {"data cut inside its sub-blocks", {40, 1, 2, 3}, 3, 1, true},
    };
    for (const FirstImage& c : cases) {
        SCOPED_TRACE(c.name);
        GifImage first = ImageOf(0, 0, 8, 6, FilledIndices(8, 6, 2));
        first.rawData = c.rawData;
        first.minimumCodeSize = c.minimumCodeSize;
        GifWriter writer;
        writer.Header(8, 6, kEightColours).GraphicControl(0, false, 5).Image(first);
        if (!c.endsTheFile) {
            writer.GraphicControl(0, false, 7).Image(ImageOf(2, 1, 4, 4, FilledIndices(4, 4, 5)));
            writer.GraphicControl(0, false, 9).Image(ImageOf(0, 0, 8, 6, FilledIndices(8, 6, 6))).Trailer();
        }
        const std::vector<uint8_t>& bytes = writer.bytes();
        CAnimatedGif eager;
        ASSERT_EQ(eager.LoadBytes(bytes), 1);
        EXPECT_EQ(eager.GetFrameCount(), c.frames) << "the model's own count";
        std::unique_ptr<uint8_t[]> copy(new uint8_t[bytes.size()]);
        std::copy(bytes.begin(), bytes.end(), copy.get());
        GifFrameSource source(std::move(copy), bytes.size(), GifFrameSource::Kind::kLibrary, true);
        ScreenDC screen;
        ASSERT_TRUE(source.Load(screen.get()));
        BitmapObject firstFrame(source.ReleaseFirstFrame());
        ASSERT_EQ(source.frameCount(), eager.GetFrameCount()) << "have " << source.frameCount() << " frames, want "
                                                               << eager.GetFrameCount();
        for (int32_t i = 0; i < source.frameCount(); ++i) {
            EXPECT_EQ(PixelDigest(source.ComposeFrame(i)), PixelDigest(eager.GetFrameBitmap(i))) << "frame " << i;
            EXPECT_EQ(source.delays()[static_cast<size_t>(i)], eager.GetFrameDelay(i)) << "delay of frame " << i;
        }
        if (source.frameCount() > 0) {
            EXPECT_EQ(PixelDigest(firstFrame.get()), PixelDigest(eager.GetFrameBitmap(0))) << "frame 0's own bitmap";
        }
    }
}

// Named limit, KeptStateBudget: the kept states of a long animation stay
// within their budget, and random access then starts from the nearest of them.
TEST_F(OnDemandFrames, KeptStatesStayWithinTheirBudget) {
    const std::filesystem::path file = SharedCorpusDir() / "wuffs_gifplayer-muybridge.gif";
    if (!std::filesystem::exists(file)) GTEST_SKIP() << "no corpus folder";
    const auto source = OnDemand(WidePath(file).c_str(), GifFrameSource::Kind::kLibrary);
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(source->frameCount(), 380);
    // States are kept as frames are first composed: the load composes frame 0 alone.
    EXPECT_EQ(source->keptStates(), 0u);
    BitmapObject last(source->MakeFrameBitmap(379));
    ASSERT_TRUE(last);
    EXPECT_GT(source->keptStates(), 0u);
    EXPECT_LE(source->keptBytes(), GifFrameSource::kKeptStateBudget);
    // Its frames change a small part of the canvas: states of the canvas in
    // memory (a 32-bit screen), packed and kept as differences from a key,
    // take far less than whole canvases.
    ScreenDC screen;
    if (screen && GetDeviceCaps(screen.get(), BITSPIXEL) == 32) {
        EXPECT_GT(source->keptStates() * 472u * 298u * 4u, 4 * GifFrameSource::kKeptStateBudget);
    }
}


// A state costs a pass over the canvas to keep, so one is kept only once the
// images first composed since the last cover more than half the screen, and
// four frames at least: every fourth frame of an animation of whole-screen
// images, rarely for one of small changes. The frames from those states are
// the ones composed in order.
TEST_F(OnDemandFrames, StatesAreKeptOnceTheImagesSinceTheLastCoverHalfTheScreen) {
    constexpr int kScreen = 80, kFrames = 40;
    struct Case {
        const char* name;
        int imageWidth;  // of a screen-high image; the screen is kScreen square
        size_t fewestStates, mostStates;
    };
    const Case cases[] = {
        // 5 images of a tenth of the screen make half of it, 6 more: a state
        // every 6 frames.
        {"images of a tenth of the screen", kScreen / 10, 6, 7},
        // One whole-screen image covers more than half, but a state is kept
        // four frames after the last at the soonest.
        {"whole-screen images", kScreen, 9, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GifWriter gif;
        gif.Header(kScreen, kScreen, kEightColours).LoopCount(0);
        for (int frame = 0; frame < kFrames; ++frame) {
            const int left = (frame * c.imageWidth) % kScreen;
            gif.GraphicControl(1, false, 5)
                .Image(ImageOf(left, 0, c.imageWidth, kScreen,
                               FilledIndices(c.imageWidth, kScreen, static_cast<uint8_t>(frame % 8))));
        }
        const std::vector<uint8_t>& bytes = gif.Trailer().bytes();
        auto copy = std::make_unique<uint8_t[]>(bytes.size());
        std::copy(bytes.begin(), bytes.end(), copy.get());
        GifFrameSource source(std::move(copy), bytes.size(), GifFrameSource::Kind::kLibrary, true);
        ScreenDC screen;
        ASSERT_TRUE(screen && source.Load(screen.get()));
        BitmapObject first(source.ReleaseFirstFrame());
        ASSERT_EQ(source.frameCount(), kFrames);
        std::vector<uint64_t> inOrder;
        for (int32_t frame = 0; frame < kFrames; ++frame) inOrder.push_back(PixelDigest(source.ComposeFrame(frame)));
        // States in memory, on a 32-bit screen; through device contexts
        // they are bitmaps, held within the GDI objects a picture may take.
        if (GetDeviceCaps(screen.get(), BITSPIXEL) == 32) {
            EXPECT_GE(source.keptStates(), c.fewestStates);
            EXPECT_LE(source.keptStates(), c.mostStates);
        }
        for (int32_t frame = kFrames - 1; frame >= 0; frame -= 3)
            EXPECT_EQ(PixelDigest(source.ComposeFrame(frame)), inOrder[static_cast<size_t>(frame)]) << "frame " << frame;
    }
}

}  // namespace
}  // namespace zova::test
