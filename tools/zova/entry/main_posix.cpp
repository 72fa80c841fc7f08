// The entry point on POSIX systems: the arguments arrive as the bytes of the
// command line, which are taken as UTF-8.
#include <unistd.h>

#include <iostream>
#include <string>
#include <vector>

#include "cli.h"

int main(int argc, char** argv) {
    std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
    zova::cli::Console console{std::cout, std::cerr, isatty(STDERR_FILENO) == 1, &std::cin};
    const int status = zova::cli::RunZova(arguments, console);
    std::cout.flush();
    return std::cout ? status : zova::cli::kExitFailedFile;
}
