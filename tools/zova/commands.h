// The commands of zova. Each takes the arguments after its own name.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "console.h"

namespace zova::cli {

struct Command {
    std::string_view name;
    std::string_view summary;  // one line for `zova --help`
    std::string_view help;     // the whole text of `zova NAME --help`
    int (*run)(const std::vector<std::string>& arguments, Console& console);
};

extern const Command kInfoCommand;
extern const Command kConvertCommand;
extern const Command kFramesCommand;
extern const Command kSheetCommand;

}  // namespace zova::cli
