/*
 * Turns the words after the program's name into a call of one command, and the outcome into an
 * exit status. Dispatch answers help and version requests itself; any other first word is looked
 * up in the command table, and the words after it go to that command's run function, whose return
 * value becomes the status. RunZova stands around all of this and turns standard exceptions into a
 * message and status 1.
 */
#include "cli.h"

#include <array>
#include <exception>
#include <new>

#include "commands.h"

namespace zova::cli {

namespace {

constexpr std::string_view kVersion = ZOVA_TOOL_VERSION;

const std::array<const Command*, 4> kCommands{&kInfoCommand, &kConvertCommand, &kFramesCommand, &kSheetCommand};

void PrintOverview(std::ostream& out) {
    out << "Usage: zova COMMAND [ARGUMENTS...]\n"
           "       zova COMMAND --help\n"
           "       zova --version\n"
           "\n"
           "Reads BMP, JPEG, GIF and PNG pictures (GIF and PNG still or animated)\n"
           "through the Zova10 library and writes BMP, JPEG and PNG files.\n"
           "\n"
           "Commands:\n";
    for (const Command* command : kCommands) {
        // The name column is 10 wide: "frames" gets 4 spaces. The subtraction is unsigned, so a
        // name longer than 10 characters would ask for a huge string and throw; widen the column
        // before adding one.
        out << "  " << command->name << std::string(10 - command->name.size(), ' ') << command->summary << '\n';
    }
    out << "\n"
           "Exit status: 0 when everything worked, 1 when a file could not be read,\n"
           "decoded or written (the other files still run), 2 for a wrong command line.\n"
           "Names may hold any characters; they are taken as UTF-8.\n";
}

const Command* FindCommand(std::string_view name) {
    for (const Command* command : kCommands) {
        if (command->name == name) return command;
    }
    return nullptr;
}

int Dispatch(const std::vector<std::string>& arguments, Console& console) {
    if (arguments.empty()) {
        PrintOverview(console.err);
        return kExitBadUsage;
    }
    const std::string& first = arguments.front();
    if (first == "--help" || first == "-h") {
        PrintOverview(console.out);
        return kExitSuccess;
    }
    if (first == "--version") {
        console.out << "zova " << kVersion << " (Zova10 library)\n";
        return kExitSuccess;
    }
    if (first == "help") {
        // "help" alone equals --help; with a command's name after it, the words beyond that name
        // are ignored.
        if (arguments.size() == 1) {
            PrintOverview(console.out);
            return kExitSuccess;
        }
        const Command* command = FindCommand(arguments[1]);
        if (!command) return ReportUsageError(console, "", "no command '" + arguments[1] + "'");
        console.out << command->help;
        return kExitSuccess;
    }
    const Command* command = FindCommand(first);
    if (!command) return ReportUsageError(console, "", "no command '" + first + "'");
    // The command gets the words without its own name, so "zova info a.gif --json" passes "a.gif"
    // and "--json". begin() + 1 is valid because an empty list has returned above.
    return command->run(std::vector<std::string>(arguments.begin() + 1, arguments.end()), console);
}

}  // namespace

int RunZova(const std::vector<std::string>& arguments, Console& console) {
    try {
        // bad_alloc is itself a std::exception, so its handler has to stand first to be reached.
        // Both handlers fall through to the return at the end.
        return Dispatch(arguments, console);
    } catch (const std::bad_alloc&) {
        console.err << "zova: there was not enough memory\n";
    } catch (const std::exception& problem) {
        console.err << "zova: " << problem.what() << '\n';
    }
    return kExitFailedFile;
}

}  // namespace zova::cli
