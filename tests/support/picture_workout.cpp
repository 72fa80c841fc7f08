/*
 * Puts one picture handle through a host's whole use of it and reports the first broken promise.
 * Query learns the size and frame count, from which Draw builds its source rectangles and frame
 * indices; Save follows, and the free comes last because the final checks need a dead handle. What
 * the queries, draws and saves return is not judged, so a picture that cannot be saved still
 * passes.
 */
#include "picture_workout.h"

#include <algorithm>
#include <system_error>

namespace zova::soak {
namespace {

// The host's canvas: small, so that a workout costs little whatever the
// picture's size; the drawing functions clip to it.
constexpr int kCanvasWidth = 48;
constexpr int kCanvasHeight = 40;
// Enough frames to reach a grown frame list, few enough to stay quick.
constexpr int kMaxFramesDrawn = 70;
// Unlike a new context's white background and black text, so a function that resets the colours to
// those defaults is noticed too.
constexpr COLORREF kHostBackground = RGB(10, 20, 30);
constexpr COLORREF kHostText = RGB(200, 100, 50);

// A host's memory context with a bitmap and colours of its own, so that a
// drawing function that leaves something selected or changed shows.
class HostCanvas {
public:
    HostCanvas() {
        HDC screen = GetDC(nullptr);
        dc_ = CreateCompatibleDC(screen);
        // Made from the screen's context, not from dc_: a new memory context holds a monochrome
        // bitmap, and one compatible with it would be monochrome as well.
        bitmap_ = CreateCompatibleBitmap(screen, kCanvasWidth, kCanvasHeight);
        ReleaseDC(nullptr, screen);
        if (dc_ && bitmap_) previous_ = SelectObject(dc_, bitmap_);
        if (dc_) {
            SetBkColor(dc_, kHostBackground);
            SetTextColor(dc_, kHostText);
        }
    }
    ~HostCanvas() {
        // The old bitmap goes back first, because GDI does not delete a bitmap that is still
        // selected into a context.
        if (previous_) SelectObject(dc_, previous_);
        if (bitmap_) DeleteObject(bitmap_);
        if (dc_) DeleteDC(dc_);
    }
    HostCanvas(const HostCanvas&) = delete;
    HostCanvas& operator=(const HostCanvas&) = delete;

    // previous_ is set only when context and bitmap both exist and the selection worked, so it
    // answers for all three.
    bool ready() const { return previous_ != nullptr; }
    HDC dc() const { return dc_; }

    // Empty when the context is as the host left it, else what changed.
    std::string Changes() const {
        if (GetCurrentObject(dc_, OBJ_BITMAP) != bitmap_) return "another bitmap is selected into the host's context";
        if (GetBkColor(dc_) != kHostBackground) return "the host's background colour changed";
        if (GetTextColor(dc_) != kHostText) return "the host's text colour changed";
        return {};
    }

private:
    HDC dc_ = nullptr;
    HBITMAP bitmap_ = nullptr;
    HGDIOBJ previous_ = nullptr;
};

void Fail(WorkoutResult& result, const std::string& problem) {
    // Later failures are dropped, as they may only follow from the first.
    if (result.ok) {
        result.ok = false;
        result.problem = problem;
    }
}

void CheckHost(WorkoutResult& result, const HostCanvas& canvas, const char* after) {
    const std::string changes = canvas.Changes();
    if (!changes.empty()) Fail(result, std::string(after) + ": " + changes);
}

void Query(HZOVA picture, SIZE& size, int& frames) {
    // Zeroed first, so that a call which fills in nothing leaves Draw a size of 0 x 0 to calculate
    // with.
    size = SIZE{0, 0};
    ZOVA_GetPictureSize(picture, &size);
    frames = ZOVA_GetFrameCount(picture);
    // Takes in -1 and the count itself, to try indices outside a count from zero at both ends.
    // With 3 frames it asks for -1, 0, 1, 2 and 3; with 200 it stops at 70.
    for (int frame = -1; frame <= std::min(frames, kMaxFramesDrawn); ++frame) {
        ZOVA_GetFrameDelayTime(picture, frame);
        ZOVA_GetBitmap(picture, frame);
    }
    ZOVA_RefreshPicture(picture);
}

void Draw(WorkoutResult& result, HZOVA picture, const SIZE& size, int frames) {
    HostCanvas canvas;
    // Without a canvas nothing can be checked, so the result stays as it was and a shortage of GDI
    // objects is not blamed on the picture.
    if (!canvas.ready()) return;
    HDC dc = canvas.dc();
    ZOVA_Draw(dc, 0, 0, kCanvasWidth, kCanvasHeight, picture, 0, 0);
    // Rectangles that start outside the picture and run past the canvas.
    ZOVA_Draw(dc, -7, 5, kCanvasWidth + 20, kCanvasHeight + 20, picture, -3, size.cy / 2);
    // Checked after each function's own calls, so that the report names the one that changed the
    // context.
    CheckHost(result, canvas, "ZOVA_Draw");
    ZOVA_DrawStretch(dc, 0, 0, kCanvasWidth, kCanvasHeight, picture, 0, 0, size.cx, size.cy);
    // The negative width makes the target run leftwards from the canvas's right edge. The source
    // is one row that overruns the picture: at 90 wide it starts at 30 and asks for 90 more, up to
    // 120.
    ZOVA_DrawStretch(dc, kCanvasWidth, 0, -kCanvasWidth, kCanvasHeight, picture, size.cx / 3, 0, size.cx, 1);
    CheckHost(result, canvas, "ZOVA_DrawStretch");
    for (int frame = -1; frame <= std::min(frames, kMaxFramesDrawn); ++frame)
        ZOVA_DrawFrame(dc, 1, 1, kCanvasWidth - 2, kCanvasHeight - 2, picture, frame, 0, 0);
    CheckHost(result, canvas, "ZOVA_DrawFrame");
    ZOVA_DrawTransparent(dc, 0, 0, kCanvasWidth, kCanvasHeight, picture, 0, 0, ZOVA_TOP_LEFT_COLOUR);
    ZOVA_DrawTransparent(dc, 3, -2, kCanvasWidth, kCanvasHeight, picture, size.cx / 4, 1, RGB(255, 0, 255));
    CheckHost(result, canvas, "ZOVA_DrawTransparent");
}

// The file names are fixed, so workouts that run at the same time need separate folders.
void Save(HZOVA picture, const std::filesystem::path& folder, int jpegQuality) {
    const std::filesystem::path bmp = folder / "workout.bmp";
    const std::filesystem::path jpg = folder / "workout.jpg";
    ZOVA_SavePicture(picture, WideName(bmp).c_str());
    ZOVA_SaveJpegFile(picture, WideName(jpg).c_str(), jpegQuality);
    // With an error code, remove does not throw, so a save that left no file does not end the
    // workout.
    std::error_code ignored;
    std::filesystem::remove(bmp, ignored);
    std::filesystem::remove(jpg, ignored);
}

}  // namespace

std::basic_string<WCHAR> WideName(const std::filesystem::path& path) {
    const std::u8string utf8 = path.u8string();
    const std::string narrow(utf8.begin(), utf8.end());
    // This call only measures. The length leaves out the terminator, so the count does too, and
    // the string supplies its own for c_str(). An empty path gives 0 and returns an empty string.
    const int units = MultiByteToWideChar(CP_UTF8, 0, narrow.data(), static_cast<int>(narrow.size()), nullptr, 0);
    std::basic_string<WCHAR> wide(static_cast<size_t>(units > 0 ? units : 0), WCHAR{});
    if (units > 0) MultiByteToWideChar(CP_UTF8, 0, narrow.data(), static_cast<int>(narrow.size()), wide.data(), units);
    return wide;
}

WorkoutResult ExercisePicture(HZOVA picture, const std::filesystem::path& folder, int jpegQuality) {
    WorkoutResult result;
    SIZE size{};
    int frames = 0;
    Query(picture, size, frames);
    Draw(result, picture, size, frames);
    Save(picture, folder, jpegQuality);
    // From here on the handle is dead, and is passed on only to see that it yields no frames and
    // no bitmap.
    if (ZOVA_FreePicture(picture) != 1) Fail(result, "ZOVA_FreePicture did not release a live picture");
    if (ZOVA_GetFrameCount(picture) != 0 || ZOVA_GetBitmap(picture, 0) != nullptr)
        Fail(result, "a freed handle still answers");
    return result;
}

}  // namespace zova::soak
