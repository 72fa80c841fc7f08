/*
 * Turns parsed options into the values that saves and loads take, with defaults for those not
 * given.
 */
#include "output_options.h"

#include "output_file.h"

namespace zova::cli {

std::optional<int> JpegQualityOf(const CommandLine& line, Console& console, std::string_view command) {
    const std::string* text = line.Value("quality");
    if (!text) return kDefaultJpegQuality;
    const std::optional<int> quality = ParseInteger(*text, kMinimumJpegQuality, kMaximumJpegQuality);
    // Empty means the complaint is already printed; its range is fixed text, to be changed along
    // with the limits.
    if (!quality) {
        ReportUsageError(console, command, "--quality must be a whole number from 0 to 100, not '" + *text + "'");
    }
    return quality;
}

DWORD LoadFlagsOf(const CommandLine& line) {
    return (line.Has("standard") ? ZOVA_LOAD_STANDARD_ANIMATION : 0) | (line.Has("alpha") ? ZOVA_LOAD_ALPHA : 0);
}

}  // namespace zova::cli
