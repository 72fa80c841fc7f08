// The entry point on Windows: the arguments arrive as UTF-16 (wmain) and are
// handed on as UTF-8, and the console is told to show UTF-8 output, so names
// in any script survive the round trip. Output is written in binary mode: the
// same bytes, lines ended by "\n", as on every other system, so scripts that
// read it need no second case; input too, for a picture read from it.
#include <fcntl.h>
#include <io.h>
#include <stdio.h>
#include <windows.h>

#include <iostream>
#include <string>
#include <vector>

#include "cli.h"

namespace {

std::string Utf8FromWide(const wchar_t* wide) {
    const int bytes = WideCharToMultiByte(CP_UTF8, 0, wide, -1, nullptr, 0, nullptr, nullptr);
    if (bytes <= 1) return {};
    std::string utf8(static_cast<size_t>(bytes), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide, -1, utf8.data(), bytes, nullptr, nullptr);
    utf8.resize(static_cast<size_t>(bytes) - 1);  // the terminating zero
    return utf8;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    SetConsoleOutputCP(CP_UTF8);
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
    // A picture read from standard input arrives byte for byte.
    _setmode(_fileno(stdin), _O_BINARY);
    std::vector<std::string> arguments;
    for (int index = 1; index < argc; ++index) arguments.push_back(Utf8FromWide(argv[index]));
    zova::cli::Console console{std::cout, std::cerr, _isatty(_fileno(stderr)) != 0, &std::cin};
    const int status = zova::cli::RunZova(arguments, console);
    std::cout.flush();
    return std::cout ? status : zova::cli::kExitFailedFile;
}
