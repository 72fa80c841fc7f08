/*
 * Turns the command line into an Options in one pass from left to right, stopping at the first
 * argument it cannot use. ParseOptions sends its numbers through ParseCount, which checks text and
 * range together. Fields set before an error stay set: wWinMain reads smokeFrames even after a
 * failure, to choose between a message box and stderr.
 */
#include "player_options.h"

#include <cwchar>

namespace zova::player {
namespace {

constexpr int kLargestScale = 16;

bool ParseCount(const wchar_t* text, int low, int high, int& value) {
    wchar_t* end = nullptr;
    const long parsed = std::wcstol(text, &end, 10);
    // Refuses text without digits, trailing characters (12x stops at the x) and values out of
    // range. A number too big for long comes back as LONG_MAX or LONG_MIN, outside the ranges
    // passed here.
    if (end == text || *end != L'\0' || parsed < low || parsed > high) return false;
    value = static_cast<int>(parsed);
    return true;
}

}  // namespace

const wchar_t kUsage[] =
    L"zova_player [--transparent] [--scale S] [--frame N] FILE.gif\n"
    L"  --transparent  play the standard animation over a checkerboard\n"
    L"  --scale S      play S times the size (1 to 16)\n"
    L"  --frame N      show frame N only\n";

bool ParseOptions(int argc, wchar_t** argv, Options& options, std::wstring& error) {
    for (int i = 1; i < argc; ++i) {
        const std::wstring argument = argv[i];
        const bool hasValue = i + 1 < argc;
        if (argument == L"--transparent") {
            options.transparent = true;
        } else if (argument == L"--scale") {
            // hasValue is tested first, so ++i cannot step past the last argument; the step also
            // keeps the value from being taken for the file.
            if (!hasValue || !ParseCount(argv[++i], 1, kLargestScale, options.scale)) {
                error = L"--scale takes a whole number from 1 to 16";
                return false;
            }
        } else if (argument == L"--frame") {
            if (!hasValue || !ParseCount(argv[++i], 0, 1 << 30, options.frame)) {
                error = L"--frame takes a frame number, 0 or more";
                return false;
            }
        } else if (argument == L"--smoke") {
            if (!hasValue || !ParseCount(argv[++i], 1, 1000, options.smokeFrames)) {
                error = L"--smoke takes a number of frames from 1 to 1000";
                return false;
            }
        } else if (!argument.empty() && argument[0] == L'-') {
            error = L"unknown option " + argument;
            return false;
        } else if (options.file.empty()) {
            options.file = argument;
        } else {
            error = L"one file only";
            return false;
        }
    }
    if (options.file.empty()) {
        error = L"no file given";
        return false;
    }
    return true;
}

}  // namespace zova::player
