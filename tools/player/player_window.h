// The player's window: the picture, a back buffer it is painted into, and the
// timer that moves on to the next frame after the frame's own delay.
#pragma once

#include <windows.h>

#include "player_options.h"
#include "zova.h"

namespace zova::player {

class PlayerWindow {
public:
    explicit PlayerWindow(const Options& options);
    ~PlayerWindow();
    PlayerWindow(const PlayerWindow&) = delete;
    PlayerWindow& operator=(const PlayerWindow&) = delete;

    // Loads the picture and shows the window; false with a message when it cannot.
    bool Open(HINSTANCE instance, int show, std::wstring& error);
    // Runs the message loop; the program's exit status.
    int Play();

private:
    static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);
    void Paint(HDC target);
    void DrawPicture(HDC dc);
    void ScheduleNextFrame();
    void NextFrame();
    // Smoke mode: whether the back buffer shows the current frame.
    bool BackBufferShowsFrame() const;

    Options options_;
    HZOVA picture_ = 0;
    HWND window_ = nullptr;
    SIZE size_{};        // the picture's
    SIZE client_{};      // the window's drawing area: the picture's, scaled
    int frames_ = 0;     // 0 for a still picture
    int frame_ = 0;
    int loopsLeft_ = 0;  // plays after the current one; -1 for ever
    COLORREF transparentColour_ = 0xFFFFFFFF;
    HDC buffer_ = nullptr;
    HBITMAP bufferBitmap_ = nullptr;
    HGDIOBJ bufferPrevious_ = nullptr;
    int painted_ = 0;
    int failedChecks_ = 0;
};

}  // namespace zova::player
