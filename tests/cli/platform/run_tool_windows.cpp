// Runs the tool through cmd.exe with a UTF-16 command line (_wsystem), so
// arguments in any script reach the tool's wmain unchanged.
#include <windows.h>

#include <cstdlib>
#include <string>

#include "../tool_runner.h"

namespace zova::test {

namespace {

std::wstring Wide(const std::string& utf8) {
    if (utf8.empty()) return {};
    const int units = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring wide(static_cast<size_t>(units), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(), units);
    return wide;
}

// Quoting as the C runtime parses a command line: backslashes before a quote
// are doubled, quotes escaped.
std::wstring Quoted(const std::wstring& text) {
    std::wstring quoted = L"\"";
    size_t backslashes = 0;
    for (wchar_t c : text) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        if (c == L'"') {
            quoted.append(backslashes * 2 + 1, L'\\');
        } else {
            quoted.append(backslashes, L'\\');
        }
        backslashes = 0;
        quoted += c;
    }
    quoted.append(backslashes * 2, L'\\');
    return quoted + L"\"";
}

}  // namespace

int RunCommandLine(const std::filesystem::path& tool, const std::vector<std::string>& arguments,
                   const std::filesystem::path& outFile, const std::filesystem::path& errFile,
                   const std::filesystem::path& workingFolder) {
    std::wstring command;
    if (!workingFolder.empty()) command = L"cd /d " + Quoted(workingFolder.wstring()) + L" && ";
    command += Quoted(tool.wstring());
    for (const std::string& argument : arguments) command += L" " + Quoted(Wide(argument));
    command += L" <NUL >" + Quoted(outFile.wstring()) + L" 2>" + Quoted(errFile.wstring());
    // cmd.exe drops the first and last quote of a line that starts with one.
    return _wsystem((L"\"" + command + L"\"").c_str());
}

}  // namespace zova::test
