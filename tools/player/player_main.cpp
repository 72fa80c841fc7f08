// zova_player: plays an animated GIF in a window, with the frames' own delays
// and the file's loop count.
//
//   zova_player [--transparent] [--scale S] [--frame N] FILE.gif
//
// --smoke N (for tests) paints N frames quickly, checks each in the back
// buffer, and exits with 0 when all were right.
#include <windows.h>

#include <cstdio>

#include "player_options.h"
#include "player_window.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, LPWSTR, int show) {
    zova::player::Options options;
    std::wstring error;
    if (!zova::player::ParseOptions(__argc, __wargv, options, error)) {
        if (options.smokeFrames == 0)
            MessageBoxW(nullptr, (error + L"\n\n" + zova::player::kUsage).c_str(), L"zova_player", MB_ICONERROR);
        else
            std::fwprintf(stderr, L"zova_player: %ls\n", error.c_str());
        return 2;
    }
    zova::player::PlayerWindow player(options);
    if (!player.Open(instance, show, error)) {
        if (options.smokeFrames == 0)
            MessageBoxW(nullptr, error.c_str(), L"zova_player", MB_ICONERROR);
        else
            std::fwprintf(stderr, L"zova_player: %ls\n", error.c_str());
        return 1;
    }
    return player.Play();
}
