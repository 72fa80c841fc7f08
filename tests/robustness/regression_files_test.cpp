// Every file that once crashed, hung or leaked is kept in tests/regressions,
// named for the fault it showed, and listed in expected_results.txt with the
// result a host must get:
//   <file>  refused
//   <file>  loaded <width>x<height> frames <count>
//   <file>  loaded-or-refused
// Each is loaded through ZOVA_LoadPictureFile (the extension picks the
// decoder); a file without a line, or a line without a file, fails.
#include <filesystem>
#include <fstream>
#include <cctype>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "bad_inputs.h"
#include "load_check.h"
#include "test_support.h"

namespace zova::test {
namespace {

const std::filesystem::path& RegressionsFolder() {
    static const std::filesystem::path folder = std::filesystem::path(ZOVA_TEST_DATA_DIR).parent_path() / "regressions";
    return folder;
}

constexpr const char* kManifest = "expected_results.txt";

struct RegressionFile {
    std::string name;
    Expected expected;
};

struct Manifest {
    std::vector<RegressionFile> files;
    std::vector<std::string> errors;  // lines that do not parse
};

Manifest ReadManifest() {
    Manifest out;
    std::ifstream in(RegressionsFolder() / kManifest);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        const std::string text = line.substr(0, line.find('#'));
        std::istringstream words(text);
        std::string file, result;
        if (!(words >> file)) continue;
        words >> result;
        const std::string where = std::string(kManifest) + ":" + std::to_string(number) + ": ";
        if (result == "refused") {
            out.files.push_back({file, Refused()});
        } else if (result == "loaded-or-refused") {
            out.files.push_back({file, LoadedOrRefused()});
        } else if (result == "loaded") {
            std::string framesWord;
            int width = 0, height = 0, frames = -1;
            char by = 0;
            if (!(words >> width >> by >> height) || by != 'x' || !(words >> framesWord >> frames) ||
                framesWord != "frames") {
                out.errors.push_back(where + "want 'loaded <w>x<h> frames <n>': " + line);
                continue;
            }
            // A 32-bit process's smaller frame budget may end an animation sooner.
            std::string narrowWord;
            int narrowFrames = frames;
            if (words >> narrowWord) {
                if (narrowWord != "32-bit-frames" || !(words >> narrowFrames)) {
                    out.errors.push_back(where + "want '32-bit-frames <n>' after the frames: " + line);
                    continue;
                }
            }
            out.files.push_back({file, Loaded(width, height, sizeof(void*) == 4 ? narrowFrames : frames)});
        } else {
            out.errors.push_back(where + "unknown result '" + result + "'");
        }
    }
    return out;
}

// Test names and failure messages show the file's name.
void PrintTo(const RegressionFile& file, std::ostream* out) { *out << file.name; }

// Test names from file names: letters, digits and underscores only.
std::string TestName(const std::string& file) {
    std::string name;
    for (char c : file) name.push_back(std::isalnum(static_cast<unsigned char>(c)) ? c : '_');
    return name;
}

TEST(RegressionManifest, ParsesAndListsExactlyTheFilesThere) {
    const Manifest manifest = ReadManifest();
    for (const std::string& error : manifest.errors) ADD_FAILURE() << error;
    std::set<std::string> listed;
    for (const RegressionFile& file : manifest.files) {
        EXPECT_TRUE(listed.insert(file.name).second) << file.name << " is listed twice";
        EXPECT_TRUE(std::filesystem::exists(RegressionsFolder() / file.name)) << file.name << " is listed but missing";
    }
    for (const auto& entry : std::filesystem::directory_iterator(RegressionsFolder())) {
        const std::string name = entry.path().filename().string();
        if (name == kManifest || name == "README.md") continue;
        EXPECT_TRUE(listed.count(name)) << name << " has no line in " << kManifest;
    }
}

class RegressionFileLoad : public GdiLeakCheck, public ::testing::WithParamInterface<RegressionFile> {};

TEST_P(RegressionFileLoad, GivesItsDefinedResultAndLeavesNothingBehind) {
    const RegressionFile& file = GetParam();
    CheckLoad(RegressionsFolder() / file.name, file.expected, file.name + ": want " + Describe(file.expected));
}

INSTANTIATE_TEST_SUITE_P(Kept, RegressionFileLoad, ::testing::ValuesIn(ReadManifest().files),
                         [](const ::testing::TestParamInfo<RegressionFile>& info) {
                             return TestName(info.param.name);
                         });
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(RegressionFileLoad);

}  // namespace
}  // namespace zova::test
