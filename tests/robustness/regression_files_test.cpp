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
#include <map>
#include <sstream>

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

// The manifest's lines, by file name; a line that does not parse is a failure.
std::map<std::string, Expected> ReadManifest() {
    std::map<std::string, Expected> out;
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
        Expected expected;
        if (result == "refused") {
            expected = Refused();
        } else if (result == "loaded-or-refused") {
            expected = LoadedOrRefused();
        } else if (result == "loaded") {
            std::string framesWord;
            int width = 0, height = 0, frames = -1;
            char by = 0;
            if (!(words >> width >> by >> height) || by != 'x' || !(words >> framesWord >> frames) ||
                framesWord != "frames") {
                ADD_FAILURE() << kManifest << ":" << number << ": want 'loaded <w>x<h> frames <n>': " << line;
                continue;
            }
            expected = Loaded(width, height, frames);
        } else {
            ADD_FAILURE() << kManifest << ":" << number << ": unknown result '" << result << "'";
            continue;
        }
        out[file] = expected;
    }
    return out;
}

class RegressionFiles : public GdiLeakCheck {};

TEST_F(RegressionFiles, EveryFileIsListedAndEveryListedFileExists) {
    const auto manifest = ReadManifest();
    for (const auto& entry : std::filesystem::directory_iterator(RegressionsFolder())) {
        const std::string name = entry.path().filename().string();
        if (name == kManifest || name == "README.md") continue;
        EXPECT_TRUE(manifest.count(name)) << name << " has no line in " << kManifest;
    }
    for (const auto& [name, expected] : manifest)
        EXPECT_TRUE(std::filesystem::exists(RegressionsFolder() / name)) << name << " is listed but missing";
}

TEST_F(RegressionFiles, EachGivesItsDefinedResultAndLeavesNothingBehind) {
    for (const auto& [name, expected] : ReadManifest()) {
        const std::filesystem::path file = RegressionsFolder() / name;
        if (!std::filesystem::exists(file)) continue;
        SCOPED_TRACE(name);
        const int objectsBefore = GdiObjectCount();
        CheckLoad(file, expected, name + ": want " + Describe(expected));
        EXPECT_EQ(GdiObjectCount(), objectsBefore) << name << " left GDI objects behind";
    }
}

}  // namespace
}  // namespace zova::test
