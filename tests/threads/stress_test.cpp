// Hosts that load on worker threads while their window thread draws: eight
// threads at once load, query, draw, save and free, for a bounded time, and
// every result must equal what one thread alone gets for the same work.
//
// Three shapes of the work:
//   - different pictures on every thread (each thread its own loads, frees,
//     draws and saves, files and bytes in memory);
//   - frees racing draws, queries and saves of the same picture;
//   - many threads drawing one live picture.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "scoped_picture.h"
#include "test_support.h"
#include "zova.h"

namespace {

using zova::test::ScopedPicture;
using zova::test::TempDir;
using zova::test::WideString;

constexpr int kThreads = 8;

// Each shape runs this long (1.5 s, or ZOVA_STRESS_SECONDS for a long run by
// hand); every thread finishes the round it is in.
std::chrono::milliseconds ShapeTime() {
    const char* seconds = std::getenv("ZOVA_STRESS_SECONDS");
    const long asked = seconds ? std::strtol(seconds, nullptr, 10) : 0;
    return asked > 0 ? std::chrono::milliseconds(asked * 1000) : std::chrono::milliseconds(1500);
}
constexpr int kCanvasSize = 96;
constexpr COLORREF kUntouched = RGB(1, 2, 3);

// A picture source: a file of the suite's data, loaded by name or as bytes.
struct Source {
    std::string file;  // under the test data folder
    DWORD flags = 0;
    bool fromMemory = false;
};

const std::vector<Source>& Sources() {
    static const std::vector<Source> sources = {
        {"gif/im_three_colours.gif"},
        {"gif/im_overlay.gif", ZOVA_LOAD_STANDARD_ANIMATION},
        {"gif/im_interlaced.gif", 0, true},
        {"gif/im_plasma_256.gif"},
        {"jpeg/anim_red_blue_16x8.gif", ZOVA_LOAD_STANDARD_ANIMATION, true},
        {"jpeg/colour_37x23.jpg"},
        {"jpeg/progressive_37x23.jpg", 0, true},
        {"resources/resource101.bmp"},
        {"resources/zova_named.bmp", 0, true},
        {"gif/im_overlay.gif", ZOVA_LOAD_STANDARD_ANIMATION | ZOVA_LOAD_ALPHA, true},
        {"gif/im_three_colours.gif", ZOVA_LOAD_ALPHA},
    };
    return sources;
}

// A 32-bit top-down DIB section selected into a context of its own: draws
// land in memory the test reads directly.
class DibCanvas {
public:
    DibCanvas() {
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        info.bmiHeader.biWidth = kCanvasSize;
        info.bmiHeader.biHeight = -kCanvasSize;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        HDC screen = GetDC(nullptr);
        dc_ = CreateCompatibleDC(screen);
        section_ = CreateDIBSection(screen, &info, DIB_RGB_COLORS, reinterpret_cast<void**>(&bits_), nullptr, 0);
        ReleaseDC(nullptr, screen);
        if (dc_ && section_) previous_ = SelectObject(dc_, section_);
    }
    ~DibCanvas() {
        if (previous_) SelectObject(dc_, previous_);
        if (section_) DeleteObject(section_);
        if (dc_) DeleteDC(dc_);
    }
    DibCanvas(const DibCanvas&) = delete;
    DibCanvas& operator=(const DibCanvas&) = delete;

    bool ready() const { return previous_ != nullptr && bits_ != nullptr; }
    HDC dc() const { return dc_; }
    void Clear() {
        GdiFlush();
        const uint32_t untouched = Pixel32(kUntouched);
        std::fill(bits_, bits_ + kCanvasSize * kCanvasSize, untouched);
    }
    std::string Pixels() const {
        GdiFlush();
        return std::string(reinterpret_cast<const char*>(bits_), sizeof(uint32_t) * kCanvasSize * kCanvasSize);
    }
    bool IsUntouched() const {
        GdiFlush();
        const uint32_t untouched = Pixel32(kUntouched);
        return std::all_of(bits_, bits_ + kCanvasSize * kCanvasSize, [&](uint32_t p) { return p == untouched; });
    }

private:
    static uint32_t Pixel32(COLORREF colour) {
        return static_cast<uint32_t>(GetRValue(colour)) << 16 | static_cast<uint32_t>(GetGValue(colour)) << 8 |
               GetBValue(colour);
    }

    HDC dc_ = nullptr;
    HBITMAP section_ = nullptr;
    HGDIOBJ previous_ = nullptr;
    uint32_t* bits_ = nullptr;
};

// Everything a host can observe of one picture: its answers, each frame as
// three draws show it, and the bytes of its saved files.
struct Observation {
    int32_t width = 0;
    int32_t height = 0;
    int frameCount = 0;
    int loopCount = 0;
    COLORREF transparentColour = 0;
    std::vector<int> delays;
    std::vector<std::string> drawn;  // per frame (or the one picture): plain, keyed, stretched, faded
    std::vector<std::vector<uint8_t>> pixels;  // per frame, ZOVA_CopyPixels
    std::vector<uint8_t> bmpFile;
    std::vector<uint8_t> jpegFile;

    bool operator==(const Observation&) const = default;
};

// One draw of a picture onto the canvas.
using DrawCall = std::function<void(HDC dc, HZOVA picture, int frame)>;

const std::vector<DrawCall>& DrawCalls() {
    static const std::vector<DrawCall> calls = {
        [](HDC dc, HZOVA picture, int frame) {
            if (frame < 0) ZOVA_Draw(dc, 1, 2, kCanvasSize, kCanvasSize, picture, 0, 0);
            else ZOVA_DrawFrame(dc, 1, 2, kCanvasSize, kCanvasSize, picture, frame, 0, 0);
        },
        [](HDC dc, HZOVA picture, int frame) {
            if (frame < 0) ZOVA_DrawTransparent(dc, 0, 0, kCanvasSize, kCanvasSize, picture, 0, 0, ZOVA_TOP_LEFT_COLOUR);
            else ZOVA_DrawFrameTransparent(dc, 0, 0, kCanvasSize, kCanvasSize, picture, frame, 0, 0, ZOVA_TOP_LEFT_COLOUR);
        },
        [](HDC dc, HZOVA picture, int frame) {
            if (frame < 0) ZOVA_DrawStretch(dc, 0, 0, kCanvasSize, kCanvasSize, picture, 0, 0, 24, 16);
            else ZOVA_DrawFrameStretch(dc, 0, 0, kCanvasSize, kCanvasSize, picture, frame, 0, 0, 24, 16);
        },
        [](HDC dc, HZOVA picture, int frame) {
            ZOVA_DrawAlpha(dc, 2, 1, kCanvasSize, kCanvasSize, picture, frame < 0 ? 0 : frame, 0, 0, 20, 12, 140);
        },
    };
    return calls;
}

std::vector<uint8_t> SavedBytes(const std::function<int(LPCWSTR)>& save, const TempDir& folder, const std::string& name) {
    const WideString path = folder.wideFile(name);
    if (!save(path.c_str())) return {};
    std::vector<uint8_t> bytes = zova::test::ReadFileBytes(folder.file(name));
    std::filesystem::remove(folder.file(name));
    return bytes;
}

Observation Observe(HZOVA picture, DibCanvas& canvas, const TempDir& folder, const std::string& saveName) {
    Observation seen;
    SIZE size{};
    ZOVA_GetPictureSize(picture, &size);
    seen.width = size.cx;
    seen.height = size.cy;
    seen.frameCount = ZOVA_GetFrameCount(picture);
    seen.loopCount = ZOVA_GetLoopCount(picture);
    seen.transparentColour = ZOVA_GetTransparentColour(picture);
    for (int frame = 0; frame < seen.frameCount; ++frame) seen.delays.push_back(ZOVA_GetFrameDelayTime(picture, frame));
    const int drawnFrames = seen.frameCount == 0 ? 1 : seen.frameCount;
    for (int frame = 0; frame < drawnFrames; ++frame) {
        for (const DrawCall& draw : DrawCalls()) {
            canvas.Clear();
            draw(canvas.dc(), picture, seen.frameCount == 0 ? -1 : frame);
            seen.drawn.push_back(canvas.Pixels());
        }
        std::vector<uint8_t> pixels(static_cast<size_t>(size.cx) * static_cast<size_t>(size.cy) * 4);
        if (!ZOVA_CopyPixels(picture, frame, pixels.data(), size.cx * 4, static_cast<DWORD>(pixels.size()), 0))
            pixels.clear();
        seen.pixels.push_back(std::move(pixels));
    }
    seen.bmpFile = SavedBytes([&](LPCWSTR name) { return ZOVA_SaveBitmapFile(picture, 0, name); }, folder,
                              saveName + ".bmp");
    seen.jpegFile = SavedBytes([&](LPCWSTR name) { return ZOVA_SaveJpegFile(picture, name, 80); }, folder,
                               saveName + ".jpg");
    return seen;
}

HZOVA Load(const Source& source, const std::vector<uint8_t>& bytes) {
    if (source.fromMemory)
        return ZOVA_LoadPictureMemory(bytes.data(), static_cast<DWORD>(bytes.size()), source.flags);
    const WideString name = zova::test::WidePath(zova::test::TestDataDir() / source.file);
    return ZOVA_LoadPictureFileEx(name.c_str(), source.flags);
}

// The live handles of all threads: a handle given to two pictures at once is
// a fault the table must never make.
class LiveHandles {
public:
    bool Add(HZOVA handle) {
        const std::lock_guard<std::mutex> guard(lock_);
        return live_.insert(handle).second;
    }
    // Before the free: once freed, the number may go to another thread's load.
    void Remove(HZOVA handle) {
        const std::lock_guard<std::mutex> guard(lock_);
        live_.erase(handle);
    }

private:
    std::mutex lock_;
    std::set<HZOVA> live_;
};

// Failures found on worker threads, reported on the test's own.
class Findings {
public:
    void Add(std::string what) {
        const std::lock_guard<std::mutex> guard(lock_);
        if (found_.size() < 20) found_.push_back(std::move(what));
        ++count_;
    }
    void Report() const {
        for (const std::string& what : found_) ADD_FAILURE() << what;
        EXPECT_EQ(count_, 0) << "faults found on the worker threads";
    }

private:
    std::mutex lock_;
    std::vector<std::string> found_;
    int count_ = 0;
};

// Runs `work(thread, round)` on kThreads threads, round after round, until
// the shape's time is up.
void OnEveryThread(const std::function<void(int thread, int round)>& work) {
    const auto deadline = std::chrono::steady_clock::now() + ShapeTime();
    std::vector<std::thread> threads;
    for (int thread = 0; thread < kThreads; ++thread) {
        threads.emplace_back([&, thread] {
            for (int round = 0; round == 0 || std::chrono::steady_clock::now() < deadline; ++round) work(thread, round);
        });
    }
    for (std::thread& thread : threads) thread.join();
}

class ThreadStressTest : public zova::test::GdiLeakCheck {
protected:
    void SetUp() override {
        GdiLeakCheck::SetUp();
        for (const Source& source : Sources())
            bytes_.push_back(zova::test::ReadFileBytes(zova::test::TestDataDir() / source.file));
        // What one thread alone observes of every source.
        DibCanvas canvas;
        ASSERT_TRUE(canvas.ready());
        for (size_t i = 0; i < Sources().size(); ++i) {
            const ScopedPicture picture(Load(Sources()[i], bytes_[i]));
            ASSERT_GT(picture.get(), 0) << Sources()[i].file;
            expected_.push_back(Observe(picture.get(), canvas, folder_, "reference"));
            ASSERT_FALSE(expected_.back().bmpFile.empty()) << Sources()[i].file;
        }
    }

    std::vector<std::vector<uint8_t>> bytes_;
    std::vector<Observation> expected_;
    TempDir folder_;
    Findings findings_;
};

// Each thread holds a batch of pictures at a time, up to 16, so that the
// table grows while other threads look their pictures up in it; one picture
// of each batch is observed whole, the others by their answers.
TEST_F(ThreadStressTest, DifferentPicturesOnEveryThreadGiveWhatOneThreadGets) {
    constexpr int kLargestBatch = 16;
    LiveHandles live;
    OnEveryThread([&](int thread, int round) {
        DibCanvas canvas;
        if (!canvas.ready()) return findings_.Add("no canvas");
        std::vector<std::pair<HZOVA, size_t>> held;
        const int batch = 1 + (thread + round) % kLargestBatch;
        for (int i = 0; i < batch; ++i) {
            const size_t index = static_cast<size_t>(thread + round + i) % Sources().size();
            const HZOVA picture = Load(Sources()[index], bytes_[index]);
            if (picture <= 0) {
                findings_.Add(Sources()[index].file + ": the load failed");
                continue;
            }
            if (!live.Add(picture)) findings_.Add("handle " + std::to_string(picture) + " given to two live pictures");
            held.emplace_back(picture, index);
        }
        for (size_t i = 0; i < held.size(); ++i) {
            const auto [picture, index] = held[i];
            const Observation& expected = expected_[index];
            if (i == 0) {
                const Observation seen = Observe(picture, canvas, folder_, "thread-" + std::to_string(thread));
                if (!(seen == expected)) findings_.Add(Sources()[index].file + ": not what one thread alone observes");
            } else {
                SIZE size{};
                ZOVA_GetPictureSize(picture, &size);
                if (size.cx != expected.width || size.cy != expected.height ||
                    ZOVA_GetFrameCount(picture) != expected.frameCount)
                    findings_.Add(Sources()[index].file + ": another picture's answers");
            }
        }
        for (const auto& [picture, index] : held) {
            live.Remove(picture);
            if (ZOVA_FreePicture(picture) != 1)
                findings_.Add(Sources()[index].file + ": the free did not release the picture");
        }
    });
    findings_.Report();
}

// While one thread frees a picture, the others draw, query and save it: each
// of their calls sees the whole picture or none, never a half-freed one.
TEST_F(ThreadStressTest, FreesRacingDrawsLeaveWholeResultsOrNone) {
    const size_t index = 0;  // an animation: frames, delays and keyed draws
    const Observation& expected = expected_[index];
    for (auto deadline = std::chrono::steady_clock::now() + ShapeTime(); std::chrono::steady_clock::now() < deadline;) {
        const HZOVA picture = Load(Sources()[index], bytes_[index]);
        ASSERT_GT(picture, 0);
        std::atomic<bool> freed{false};
        std::vector<std::thread> users;
        for (int thread = 1; thread < kThreads; ++thread) {
            users.emplace_back([&, thread] {
                DibCanvas canvas;
                if (!canvas.ready()) return findings_.Add("no canvas");
                const std::string saveName = "racing-" + std::to_string(thread) + ".bmp";
                for (int step = 0; !freed || step < 3; ++step) {
                    const int frame = step % expected.frameCount;
                    const size_t call = static_cast<size_t>(step + thread) % DrawCalls().size();
                    canvas.Clear();
                    DrawCalls()[call](canvas.dc(), picture, frame);
                    const std::string& whole = expected.drawn[static_cast<size_t>(frame) * DrawCalls().size() + call];
                    if (!canvas.IsUntouched() && canvas.Pixels() != whole) findings_.Add("a draw gave part of a frame");
                    const int delay = ZOVA_GetFrameDelayTime(picture, frame);
                    if (delay != 0 && delay != expected.delays[static_cast<size_t>(frame)])
                        findings_.Add("a delay neither the frame's nor none");
                    const std::vector<uint8_t> saved =
                        SavedBytes([&](LPCWSTR name) { return ZOVA_SaveBitmapFile(picture, 0, name); }, folder_,
                                   saveName);
                    if (!saved.empty() && saved != expected.bmpFile) findings_.Add("a save wrote part of a picture");
                }
            });
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        EXPECT_EQ(ZOVA_FreePicture(picture), 1);
        freed = true;
        for (std::thread& user : users) user.join();
        EXPECT_EQ(ZOVA_GetFrameCount(picture), 0) << "a freed handle answers";
    }
    findings_.Report();
}

TEST_F(ThreadStressTest, ManyThreadsDrawingOnePictureGetTheRightPixelsEveryTime) {
    for (size_t index : {size_t{0}, size_t{1}, size_t{5}}) {
        const ScopedPicture picture(Load(Sources()[index], bytes_[index]));
        ASSERT_GT(picture.get(), 0);
        const Observation& expected = expected_[index];
        const int frames = std::max(expected.frameCount, 1);
        OnEveryThread([&](int thread, int round) {
            DibCanvas canvas;
            if (!canvas.ready()) return findings_.Add("no canvas");
            for (int step = 0; step < 16; ++step) {
                const int frame = (thread + round + step) % frames;
                const size_t call = static_cast<size_t>(step) % DrawCalls().size();
                canvas.Clear();
                DrawCalls()[call](canvas.dc(), picture.get(), expected.frameCount == 0 ? -1 : frame);
                if (canvas.Pixels() != expected.drawn[static_cast<size_t>(frame) * DrawCalls().size() + call])
                    findings_.Add(Sources()[index].file + ": a draw beside others gave other pixels");
            }
        });
    }
    findings_.Report();
}

}  // namespace
