/*
 * Turns one run of the tool into a ToolRun: RunCommandLine fills two capture files and returns,
 * then ReadText loads them before they are deleted.
 */
#include "tool_runner.h"

#include <atomic>
#include <fstream>
#include <sstream>

namespace zova::test {

std::string ReadText(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

ToolRun RunTool(const std::vector<std::string>& arguments, const std::filesystem::path& scratch,
                const std::filesystem::path& workingFolder) {
    // Numbers the capture files, from zova-run-0 up, so runs in one process never share them, even
    // across threads.
    static std::atomic<unsigned> runs{0};
    const std::string stem = "zova-run-" + std::to_string(runs++);
    const std::filesystem::path outFile = scratch / (stem + ".out");
    const std::filesystem::path errFile = scratch / (stem + ".err");
    ToolRun run;
    run.status = RunCommandLine(ZOVA_TOOL_PATH, arguments, outFile, errFile, workingFolder);
    run.out = ReadText(outFile);
    run.err = ReadText(errFile);
    // With an error_code, remove does not throw when deletion fails.
    std::error_code error;
    std::filesystem::remove(outFile, error);
    std::filesystem::remove(errFile, error);
    return run;
}

}  // namespace zova::test
