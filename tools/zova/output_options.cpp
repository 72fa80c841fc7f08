/*
 * Reads --quality within fixed limits, with a default when it is absent; the status from
 * ReportUsageError is dropped here, so a caller that gets null must return its own.
 */
#include "output_options.h"

#include "output_file.h"

namespace zova::cli {

std::optional<int> JpegQualityOf(const CommandLine& line, Console& console, std::string_view command) {
    const std::string* text = line.Value("quality");
    if (!text) return kDefaultJpegQuality;
    const std::optional<int> quality = ParseInteger(*text, kMinimumJpegQuality, kMaximumJpegQuality);
    if (!quality) {
        ReportUsageError(console, command, "--quality must be a whole number from 0 to 100, not '" + *text + "'");
    }
    return quality;
}

}  // namespace zova::cli
