// Runs the tool through /bin/sh, every argument in single quotes.
#include <sys/wait.h>

#include <cstdlib>
#include <string>

#include "../tool_runner.h"

namespace zova::test {

namespace {

std::string Quoted(const std::string& text) {
    std::string quoted = "'";
    for (char c : text) {
        if (c == '\'') {
            // Nothing can be escaped inside single quotes, so each quote closes the string, adds
            // \' and opens a new one: it's becomes 'it'\''s'.
            quoted += "'\\''";
        } else {
            quoted += c;
        }
    }
    return quoted + "'";
}

}  // namespace

int RunCommandLine(const std::filesystem::path& tool, const std::vector<std::string>& arguments,
                   const std::filesystem::path& outFile, const std::filesystem::path& errFile,
                   const std::filesystem::path& workingFolder) {
    std::string command;
    // The redirections added below belong to the tool alone, so when cd fails neither capture file
    // is made and the shell's non-zero status comes back.
    if (!workingFolder.empty()) command = "cd " + Quoted(workingFolder.string()) + " && ";
    command += Quoted(tool.string());
    for (const std::string& argument : arguments) command += " " + Quoted(argument);
    command += " </dev/null >" + Quoted(outFile.string()) + " 2>" + Quoted(errFile.string());
    const int result = std::system(command.c_str());
    // std::system returns a wait status, which must be decoded before it can be compared with an
    // exit code.
    if (result == -1 || !WIFEXITED(result)) return -1;
    return WEXITSTATUS(result);
}

}  // namespace zova::test
