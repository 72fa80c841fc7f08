/*
 * Splits a program's arguments into operands and named options, and turns option text into
 * numbers. ParseCommandLine checks names against the caller's list of OptionSpec and keeps values
 * as plain text; the caller fetches them with Value and can pass them to ParseInteger or
 * ParsePositiveNumber. Failures come back as nullopt, and only ParseCommandLine adds a message.
 */
#include "arguments.h"

#include <charconv>

namespace zova::cli {

// Null means the option was not given; a flag that was given yields a pointer to an empty string.
// The pointer refers into this CommandLine and must not outlive it.
const std::string* CommandLine::Value(std::string_view name) const {
    const auto found = options.find(name);
    return found == options.end() ? nullptr : &found->second;
}

std::optional<CommandLine> ParseCommandLine(const std::vector<std::string>& arguments,
                                            const std::vector<OptionSpec>& knownOptions, std::string& error) {
    CommandLine line;
    bool optionsEnded = false;
    for (size_t index = 0; index < arguments.size(); ++index) {
        const std::string& argument = arguments[index];
        // A lone "-" and an empty argument count as operands. So does everything after "--", which
        // is the way to pass an operand such as -5.
        if (optionsEnded || argument.size() < 2 || argument[0] != '-') {
            line.operands.push_back(argument);
            continue;
        }
        if (argument == "--") {
            optionsEnded = true;
            continue;
        }
        if (argument == "-h" || argument == "--help") {
            // Parsing goes on after a help request, so a later mistake still makes the whole call
            // fail.
            line.help = true;
            continue;
        }
        if (argument.rfind("--", 0) != 0) {
            error = "unknown option '" + argument + "'";
            return std::nullopt;
        }
        const size_t equals = argument.find('=');
        // For --scale=2 the equals sign is at 7, so the name is the 5 characters from 2 on and the
        // value is what follows the sign.
        const std::string name = argument.substr(2, equals == std::string::npos ? std::string::npos : equals - 2);
        const OptionSpec* known = nullptr;
        for (const OptionSpec& candidate : knownOptions) {
            if (candidate.name == name) known = &candidate;
        }
        if (!known) {
            error = "unknown option '--" + name + "'";
            return std::nullopt;
        }
        if (!known->takesValue) {
            if (equals != std::string::npos) {
                error = "option '--" + name + "' takes no value";
                return std::nullopt;
            }
            line.options[name] = "";
            continue;
        }
        if (equals != std::string::npos) {
            line.options[name] = argument.substr(equals + 1);
        } else if (index + 1 < arguments.size()) {
            // The next argument is taken as it is, even when it starts with a dash. A repeated
            // option keeps its last value.
            line.options[name] = arguments[++index];
        } else {
            error = "option '--" + name + "' needs a value";
            return std::nullopt;
        }
    }
    return line;
}

std::optional<int> ParseInteger(std::string_view text, int minimum, int maximum) {
    int value = 0;
    const char* end = text.data() + text.size();
    // from_chars takes no leading space or plus sign and reports overflow as an error, so such
    // text is refused. The stop check refuses trailing characters, as in 12px.
    const auto [stop, problem] = std::from_chars(text.data(), end, value);
    if (text.empty() || problem != std::errc() || stop != end || value < minimum || value > maximum) {
        return std::nullopt;
    }
    return value;
}

std::optional<double> ParsePositiveNumber(std::string_view text, double maximum) {
    double value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, problem] = std::from_chars(text.data(), end, value, std::chars_format::fixed);
    // Fixed format leaves the exponent of 1e3 unread, so the stop check refuses it. Writing
    // !(value > 0) instead of value <= 0 also turns away NaN, which compares false with
    // everything.
    if (text.empty() || problem != std::errc() || stop != end || !(value > 0) || value > maximum) {
        return std::nullopt;
    }
    return value;
}

}  // namespace zova::cli
