/*
 * Words the command's complaints for the error stream; ReportUsageError also returns the bad-usage
 * status, so a caller can report and give its exit status in one step.
 */
#include "console.h"

namespace zova::cli {

void ReportError(Console& console, std::string_view subject, std::string_view message) {
    console.err << "zova: " << subject << ": " << message << '\n';
}

int ReportUsageError(Console& console, std::string_view command, std::string_view message) {
    console.err << "zova: " << message << '\n';
    if (command.empty()) {
        console.err << "Try 'zova --help'.\n";
    } else {
        console.err << "Try 'zova " << command << " --help'.\n";
    }
    return kExitBadUsage;
}

}  // namespace zova::cli
