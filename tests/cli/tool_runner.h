// Runs the built zova command as a separate process, as a user would, and
// collects what it said and how it ended.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace zova::test {

struct ToolRun {
    int status = -1;  // the exit status; -1 when the process did not end normally
    std::string out;  // standard output
    std::string err;  // standard error
};

// `arguments` are UTF-8. Standard output and error are captured through files
// in `scratch` (an existing folder); standard input is empty. The process
// runs in `workingFolder`, or the test's own when it is empty.
ToolRun RunTool(const std::vector<std::string>& arguments, const std::filesystem::path& scratch,
                const std::filesystem::path& workingFolder = {});

// The whole content of a file; empty when it cannot be read.
std::string ReadText(const std::filesystem::path& file);

// How the platform's shell runs `arguments` with the given redirections; the
// one per-platform piece (platform/run_tool_*.cpp).
int RunCommandLine(const std::filesystem::path& tool, const std::vector<std::string>& arguments,
                   const std::filesystem::path& outFile, const std::filesystem::path& errFile,
                   const std::filesystem::path& workingFolder);

}  // namespace zova::test
