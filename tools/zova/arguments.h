// The command line of one command: operands, options with values, and --help.
//
// Options may stand anywhere after the command's name, as "--name VALUE" or
// "--name=VALUE"; "--" ends them, so a file named "--odd.gif" can be given as
// "-- --odd.gif".
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zova::cli {

struct OptionSpec {
    std::string_view name;  // without the leading "--"
    bool takesValue;
};

struct CommandLine {
    std::vector<std::string> operands;
    std::map<std::string, std::string, std::less<>> options;  // a flag without value maps to ""
    bool help = false;

    bool Has(std::string_view name) const { return options.find(name) != options.end(); }
    const std::string* Value(std::string_view name) const;
};

// Null with `error` set when an option is unknown or lacks its value.
std::optional<CommandLine> ParseCommandLine(const std::vector<std::string>& arguments,
                                            const std::vector<OptionSpec>& knownOptions, std::string& error);

// Whole decimal numbers from `minimum` to `maximum`; null for anything else.
std::optional<int> ParseInteger(std::string_view text, int minimum, int maximum);

// A positive decimal number such as 2 or 0.5, at most `maximum`; null for anything else.
std::optional<double> ParsePositiveNumber(std::string_view text, double maximum);

}  // namespace zova::cli
