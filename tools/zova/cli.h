// zova: the command-line host of the library.
#pragma once

#include <string>
#include <vector>

#include "console.h"

namespace zova::cli {

// Runs the command line `arguments` (UTF-8, without the program's name) and
// returns the exit status: 0 done, 1 some file failed, 2 wrong usage. Never
// throws.
int RunZova(const std::vector<std::string>& arguments, Console& console);

}  // namespace zova::cli
