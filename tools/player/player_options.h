// The player's command line.
#pragma once

#include <string>

namespace zova::player {

struct Options {
    std::wstring file;
    bool transparent = false;  // standard animation over a checkerboard
    int scale = 1;             // 1 to 16
    int frame = -1;            // one frame only, or -1 to play
    int smokeFrames = 0;       // paint this many frames, check them, exit (0: play until closed)
};

// False with a message in `error` for a command line that cannot be played.
bool ParseOptions(int argc, wchar_t** argv, Options& options, std::wstring& error);

extern const wchar_t kUsage[];

}  // namespace zova::player
