// Where a command writes: its results, its complaints, and whether a person
// is watching the complaints (then long work shows its progress there).
#pragma once

#include <istream>
#include <ostream>
#include <string_view>

namespace zova::cli {

struct Console {
    std::ostream& out;
    std::ostream& err;
    bool errIsTerminal = false;
    // Standard input, read in binary, for a picture given as "-"; null where
    // the command runs without one.
    std::istream* in = nullptr;
};

// Exit statuses of the command.
inline constexpr int kExitSuccess = 0;
inline constexpr int kExitFailedFile = 1;  // some file could not be read, decoded or written
inline constexpr int kExitBadUsage = 2;    // the command line itself is wrong

// "zova: SUBJECT: MESSAGE" on the error stream.
void ReportError(Console& console, std::string_view subject, std::string_view message);

// "zova: MESSAGE" plus a hint to the help, on the error stream; returns kExitBadUsage.
int ReportUsageError(Console& console, std::string_view command, std::string_view message);

}  // namespace zova::cli
