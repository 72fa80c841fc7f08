/*
 * Shows a still or animated picture in a window, over a plain background or a checkerboard. Open
 * loads the picture, creates the window and its back buffer and asks for a first paint; Play then
 * pumps messages until a quit message arrives. A one-shot timer moves frame_ on, invalidates the
 * window and is armed again, while painting draws frame_ into the back buffer and copies that to
 * the screen. In smoke mode each paint is also checked against a fresh drawing of the frame, which
 * decides the exit status.
 */
#include "player_window.h"

#include <algorithm>
#include <string>

namespace zova::player {
namespace {

constexpr wchar_t kClassName[] = L"ZovaPlayerWindow";
constexpr UINT_PTR kFrameTimer = 1;
constexpr UINT_PTR kSmokeDeadline = 2;
constexpr UINT kSmokeDeadlineMs = 20000;
constexpr UINT kSmokeFrameMs = 15;  // smoke runs do not wait for the real delays
constexpr int kCheckerCell = 8;
constexpr COLORREF kCheckerLight = RGB(204, 204, 204);
constexpr COLORREF kCheckerDark = RGB(153, 153, 153);
constexpr COLORREF kPlainBackground = RGB(64, 64, 64);

// CheckerAt repeats this parity rule and must change with it: with cells of 8, pixel (10, 3) lies
// in cell (1, 0), whose odd sum makes it dark. The cell size is both loop step and divisor, so it
// must be at least 1.
void FillChecker(HDC dc, int width, int height, int cell) {
    HBRUSH light = CreateSolidBrush(kCheckerLight);
    HBRUSH dark = CreateSolidBrush(kCheckerDark);
    for (int y = 0; y < height; y += cell) {
        for (int x = 0; x < width; x += cell) {
            const RECT r{x, y, std::min(x + cell, width), std::min(y + cell, height)};
            FillRect(dc, &r, ((x / cell + y / cell) % 2) ? dark : light);
        }
    }
    DeleteObject(light);
    DeleteObject(dark);
}

COLORREF CheckerAt(int x, int y, int cell) { return ((x / cell + y / cell) % 2) ? kCheckerDark : kCheckerLight; }

}  // namespace

PlayerWindow::PlayerWindow(const Options& options) : options_(options) {}

// The old bitmap goes back first because one still selected into a device context cannot be
// deleted. DestroyWindow sends WM_DESTROY to Handle, which clears window_; if the user closed the
// window, it is null already.
PlayerWindow::~PlayerWindow() {
    if (buffer_) {
        SelectObject(buffer_, bufferPrevious_);
        DeleteObject(bufferBitmap_);
        DeleteDC(buffer_);
    }
    if (window_) DestroyWindow(window_);
    ZOVA_FreePicture(picture_);
}

bool PlayerWindow::Open(HINSTANCE instance, int show, std::wstring& error) {
    picture_ = ZOVA_LoadPictureFileEx(options_.file.c_str(), options_.transparent ? ZOVA_LOAD_STANDARD_ANIMATION : 0);
    if (picture_ <= 0) {
        picture_ = 0;
        error = L"cannot load " + options_.file;
        return false;
    }
    ZOVA_GetPictureSize(picture_, &size_);
    frames_ = ZOVA_GetFrameCount(picture_);
    if (options_.frame >= 0) {
        // A still picture has 0 frames; raising the bound to 1 lets frame 0 be asked for there
        // too.
        if (options_.frame >= std::max(frames_, 1)) {
            error = L"the picture has no such frame";
            return false;
        }
        frame_ = options_.frame;
    }
    // No loop extension: play once. 0: for ever. n: n more times after the first.
    const int loops = ZOVA_GetLoopCount(picture_);
    // With a count of 2, NextFrame takes loopsLeft_ to 1 and then 0 as it wraps, so the animation
    // plays three times.
    loopsLeft_ = loops < 0 ? 0 : loops == 0 ? -1 : loops;
    if (options_.transparent) transparentColour_ = ZOVA_GetTransparentColour(picture_);
    client_ = SIZE{size_.cx * options_.scale, size_.cy * options_.scale};

    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = &PlayerWindow::Procedure;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursor(nullptr, IDC_ARROW);
    windowClass.lpszClassName = kClassName;
    RegisterClassW(&windowClass);
    RECT frame{0, 0, client_.cx, client_.cy};
    const DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
    AdjustWindowRect(&frame, style, FALSE);
    window_ = CreateWindowW(kClassName, options_.file.c_str(), style, CW_USEDEFAULT, CW_USEDEFAULT,
                            frame.right - frame.left, frame.bottom - frame.top, nullptr, nullptr, instance, this);
    if (!window_) {
        error = L"cannot make the window (error " + std::to_wstring(GetLastError()) + L")";
        return false;
    }
    HDC screen = GetDC(window_);
    buffer_ = CreateCompatibleDC(screen);
    bufferBitmap_ = CreateCompatibleBitmap(screen, client_.cx, client_.cy);
    ReleaseDC(window_, screen);
    if (!buffer_ || !bufferBitmap_) {
        error = L"cannot make the back buffer";
        return false;
    }
    // Must come before ShowWindow and UpdateWindow: WM_PAINT can arrive during those calls, and
    // Paint draws into buffer_.
    bufferPrevious_ = SelectObject(buffer_, bufferBitmap_);
    ShowWindow(window_, show);
    UpdateWindow(window_);
    if (options_.smokeFrames > 0) SetTimer(window_, kSmokeDeadline, kSmokeDeadlineMs, nullptr);
    ScheduleNextFrame();
    return true;
}

int PlayerWindow::Play() {
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return static_cast<int>(message.wParam);
}

LRESULT CALLBACK PlayerWindow::Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        auto* create = reinterpret_cast<CREATESTRUCTW*>(lParam);
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    auto* player = reinterpret_cast<PlayerWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    // window_ is set only once CreateWindowW returns, so messages sent during creation get the
    // default handling, as do those after WM_DESTROY has cleared it.
    if (!player || player->window_ != window) return DefWindowProcW(window, message, wParam, lParam);
    return player->Handle(message, wParam, lParam);
}

LRESULT PlayerWindow::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_PAINT: {
        PAINTSTRUCT paint;
        HDC target = BeginPaint(window_, &paint);
        Paint(target);
        EndPaint(window_, &paint);
        return 0;
    }
    case WM_TIMER:
        if (wParam == kSmokeDeadline) {
            PostQuitMessage(3);  // frames did not come in time
        } else if (wParam == kFrameTimer) {
            // A Windows timer repeats until killed. Stopping it here lets the next wait use the
            // new frame's delay, and lets the animation end when NextFrame returns without arming
            // it.
            KillTimer(window_, kFrameTimer);
            NextFrame();
        }
        return 0;
    case WM_DESTROY:
        window_ = nullptr;
        PostQuitMessage(0);
        return 0;
    default:
        return DefWindowProcW(window_, message, wParam, lParam);
    }
}

void PlayerWindow::DrawPicture(HDC dc) {
    const int scale = options_.scale;
    if (!options_.transparent) {
        const RECT all{0, 0, client_.cx, client_.cy};
        HBRUSH background = CreateSolidBrush(kPlainBackground);
        FillRect(dc, &all, background);
        DeleteObject(background);
        ZOVA_DrawFrameStretch(dc, 0, 0, client_.cx, client_.cy, picture_, frame_, 0, 0, size_.cx, size_.cy);
        return;
    }
    // "No pixel" shows the checkerboard behind. Scaled, the frame is drawn
    // over a checkerboard of its own size, which is then stretched.
    if (scale == 1) {
        FillChecker(dc, client_.cx, client_.cy, kCheckerCell);
        ZOVA_DrawFrameTransparent(dc, 0, 0, size_.cx, size_.cy, picture_, frame_, 0, 0, transparentColour_);
        return;
    }
    HDC small = CreateCompatibleDC(dc);
    // Made from dc, not from small: a new memory context holds a monochrome bitmap, and one
    // compatible with that would lose the colours.
    HBITMAP smallBitmap = CreateCompatibleBitmap(dc, size_.cx, size_.cy);
    HGDIOBJ previous = SelectObject(small, smallBitmap);
    // At scale 3 a cell is 8 / 3 = 2 pixels, stretched to 6; at scale 16 the division gives 0, and
    // the bound of 1 keeps FillChecker's loops moving.
    FillChecker(small, size_.cx, size_.cy, std::max(1, kCheckerCell / scale));
    ZOVA_DrawFrameTransparent(small, 0, 0, size_.cx, size_.cy, picture_, frame_, 0, 0, transparentColour_);
    // Enlarging in this mode repeats pixels without blending, so the exact colour comparison in
    // BackBufferShowsFrame holds.
    const int previousMode = SetStretchBltMode(dc, COLORONCOLOR);
    StretchBlt(dc, 0, 0, client_.cx, client_.cy, small, 0, 0, size_.cx, size_.cy, SRCCOPY);
    SetStretchBltMode(dc, previousMode);
    SelectObject(small, previous);
    DeleteObject(smallBitmap);
    DeleteDC(small);
}

void PlayerWindow::Paint(HDC target) {
    DrawPicture(buffer_);
    BitBlt(target, 0, 0, client_.cx, client_.cy, buffer_, 0, 0, SRCCOPY);
    if (options_.smokeFrames == 0) return;
    if (!BackBufferShowsFrame()) ++failedChecks_;
    if (++painted_ >= options_.smokeFrames) PostQuitMessage(failedChecks_ == 0 ? 0 : 4);
}

bool PlayerWindow::BackBufferShowsFrame() const {
    // The frame as ZOVA_DrawFrame draws it one to one (a still picture as
    // ZOVA_Draw does): no bitmap of the frame's own is asked for, so a long
    // smoke run holds no more objects than a short one.
    HBITMAP frame = CreateCompatibleBitmap(buffer_, size_.cx, size_.cy);
    if (!frame) return false;
    HDC source = CreateCompatibleDC(buffer_);
    HGDIOBJ previous = SelectObject(source, frame);
    if (frames_ >= 2) ZOVA_DrawFrame(source, 0, 0, size_.cx, size_.cy, picture_, frame_, 0, 0);
    else ZOVA_Draw(source, 0, 0, size_.cx, size_.cy, picture_, 0, 0);
    const int scale = options_.scale;
    const int smallCell = options_.transparent && scale > 1 ? std::max(1, kCheckerCell / scale) : kCheckerCell;
    bool right = true;
    // Pixels across the picture, each looked at in the middle of its scaled square.
    for (int step = 0; step < 9 && right; ++step) {
        // The remainder picks the column and the quotient the row: a 37 x 23 picture is sampled at
        // x 0, 18, 36 and y 0, 11, 22. At scale 4, column 18 is read from the back buffer at 18 *
        // 4 + 2 = 74.
        const int x = (size_.cx - 1) * (step % 3) / 2, y = (size_.cy - 1) * (step / 3) / 2;
        const COLORREF own = GetPixel(source, x, y);
        COLORREF want = own;
        if (options_.transparent && own == transparentColour_) want = CheckerAt(x, y, smallCell);
        right = GetPixel(buffer_, x * scale + scale / 2, y * scale + scale / 2) == want;
    }
    SelectObject(source, previous);
    DeleteDC(source);
    DeleteObject(frame);
    return right;
}

void PlayerWindow::ScheduleNextFrame() {
    if (frames_ < 2 || options_.frame >= 0) {
        // One picture to show: smoke runs repaint it to count their frames.
        if (options_.smokeFrames > 0) SetTimer(window_, kFrameTimer, kSmokeFrameMs, nullptr);
        return;
    }
    const int delay = ZOVA_GetFrameDelayTime(picture_, frame_);
    // Delays below 10 ms, 0 included, are raised to 10.
    const UINT wait = options_.smokeFrames > 0 ? kSmokeFrameMs : static_cast<UINT>(std::max(delay, 10));
    SetTimer(window_, kFrameTimer, wait, nullptr);
}

void PlayerWindow::NextFrame() {
    if (frames_ >= 2 && options_.frame < 0) {
        if (frame_ + 1 < frames_) {
            ++frame_;
        } else if (loopsLeft_ != 0 || options_.smokeFrames > 0) {
            // A value of -1 is left alone and so never runs out. Smoke runs wrap at 0 too, since
            // they must reach their number of paints.
            if (loopsLeft_ > 0) --loopsLeft_;
            frame_ = 0;
        } else {
            return;  // played as often as the file asks: the last frame stays
        }
    }
    InvalidateRect(window_, nullptr, FALSE);
    ScheduleNextFrame();
}

}  // namespace zova::player
