// Both saves, BMP and JPEG, against what may stand in the target's folder:
// links planted where a temporary file could be expected, leftovers, a folder
// in the way, a private target, the longest names, and a disk that fills up.
// Whatever happens, the write goes to the target alone, the old target stays
// whole until the new file replaces it, and nothing is left behind.
#include <algorithm>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "file_size_limit.h"
#include "picture_helpers.h"

namespace zova::test {
namespace {

namespace fs = std::filesystem;

bool IsWholeBmp(const std::vector<uint8_t>& bytes) {
    if (bytes.size() < 66 || bytes[0] != 'B' || bytes[1] != 'M') return false;
    const uint32_t stated = bytes[2] | bytes[3] << 8 | bytes[4] << 16 | static_cast<uint32_t>(bytes[5]) << 24;
    return stated == bytes.size();
}

bool IsWholeJpeg(const std::vector<uint8_t>& bytes) {
    return bytes.size() > 4 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[bytes.size() - 2] == 0xFF &&
           bytes.back() == 0xD9;
}

struct Saver {
    const char* name;
    const char* extension;
    int (*save)(HZOVA picture, LPCWSTR fileName);
    bool (*isWhole)(const std::vector<uint8_t>& bytes);
};

const Saver kSavers[] = {
    {"BMP", ".bmp", [](HZOVA picture, LPCWSTR name) { return ZOVA_SavePicture(picture, name); }, IsWholeBmp},
    {"JPEG", ".jpg", [](HZOVA picture, LPCWSTR name) { return ZOVA_SaveJpegFile(picture, name, 90); }, IsWholeJpeg},
};

COLORREF Gradient(int x, int y) { return RGB(x * 7, 255 - y * 5, (x * y) & 0xFF); }

const std::vector<uint8_t> kOldContents(100, 0x5A);
const std::string kVictimText = "a file of the host's that a save must never touch";

class SaveFileSafety : public GdiLeakCheck {
protected:
    static std::vector<uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

    // The names in the test's folder, sorted.
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder_.path())) names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    // A link at `name` in the test's folder to the victim file in a folder of
    // its own; false where the platform makes no links for us.
    bool PlantLink(const std::string& name) {
        std::error_code error;
        fs::create_symlink(victim(), folder_.file(name), error);
        return !error;
    }
    fs::path victim() const { return elsewhere_.file("victim.txt"); }
    void ExpectVictimUntouched(const char* saver) const {
        EXPECT_EQ(ReadFileBytes(victim()), Bytes(kVictimText)) << saver << ": the link's target was written";
    }

    void SetUp() override {
        GdiLeakCheck::SetUp();
        WriteFileBytes(victim(), Bytes(kVictimText));
    }

    TempDir folder_;
    TempDir elsewhere_;
};

// The names a save once wrote through before moving the file into place:
// target + ".zova-save.tmp" (BMP), target + "~" four hex digits ".tmp" (JPEG),
// and the target itself. A link at any of them redirects nothing.
TEST_F(SaveFileSafety, LinksPlantedInTheFolderAreNeverWrittenThrough) {
    for (const Saver& saver : kSavers) {
        const std::string target = std::string("saved") + saver.extension;
        const std::vector<std::string> planted = {target + ".zova-save.tmp", target + "~0000.tmp",
                                                  target + "~0001.tmp", target + "~9e37.tmp", target};
        for (const std::string& name : planted) {
            if (!PlantLink(name)) GTEST_SKIP() << "this platform makes no symbolic links for the test";
        }
        ScopedPicture picture = PaintedPicture(20, 10, Gradient);
        EXPECT_EQ(saver.save(picture.get(), folder_.wideFile(target).c_str()), 1) << saver.name;

        ExpectVictimUntouched(saver.name);
        EXPECT_FALSE(fs::is_symlink(folder_.file(target))) << saver.name << ": the link was replaced, not followed";
        EXPECT_TRUE(saver.isWhole(ReadFileBytes(folder_.file(target)))) << saver.name;
        for (const std::string& name : planted) {
            if (name == target) continue;
            EXPECT_TRUE(fs::is_symlink(folder_.file(name))) << saver.name << ": " << name << " was removed";
        }
        for (const std::string& name : Names()) fs::remove(folder_.file(name));
    }
}

// A file or folder of the host's at a once fixed temporary name is neither
// destroyed nor in the way.
TEST_F(SaveFileSafety, FilesAndFoldersAtOldTemporaryNamesStayAsTheyAre) {
    for (const Saver& saver : kSavers) {
        const std::string target = std::string("saved") + saver.extension;
        const std::string leftover = target + ".zova-save.tmp";
        const std::string folder = target + "~0000.tmp";
        WriteFileBytes(folder_.file(leftover), Bytes(kVictimText));
        fs::create_directory(folder_.file(folder));
        ScopedPicture picture = PaintedPicture(20, 10, Gradient);
        EXPECT_EQ(saver.save(picture.get(), folder_.wideFile(target).c_str()), 1) << saver.name;

        EXPECT_TRUE(saver.isWhole(ReadFileBytes(folder_.file(target)))) << saver.name;
        EXPECT_EQ(ReadFileBytes(folder_.file(leftover)), Bytes(kVictimText)) << saver.name;
        EXPECT_TRUE(fs::is_directory(folder_.file(folder))) << saver.name;
        std::vector<std::string> expected = {folder, leftover, target};
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(Names(), expected) << saver.name;
        fs::remove_all(folder_.path() / folder);
        for (const std::string& name : Names()) fs::remove(folder_.file(name));
    }
}

// Saving over a file keeps who may read it: a private file stays private.
TEST_F(SaveFileSafety, ReplacedFileKeepsItsPermissions) {
    const fs::perms kModes[] = {
        fs::perms::owner_read | fs::perms::owner_write,
        fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read,
        fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::group_write |
            fs::perms::others_read | fs::perms::others_write,
    };
    for (const Saver& saver : kSavers)
        for (const fs::perms mode : kModes) {
            const fs::path target = folder_.file(std::string("saved") + saver.extension);
            WriteFileBytes(target, kOldContents);
            fs::permissions(target, mode);
            // What the platform keeps of those bits (Windows keeps a read-only flag alone).
            const fs::perms before = fs::status(target).permissions();
            ScopedPicture picture = PaintedPicture(20, 10, Gradient);
            EXPECT_EQ(saver.save(picture.get(), WidePath(target).c_str()), 1) << saver.name;
            EXPECT_TRUE(saver.isWhole(ReadFileBytes(target))) << saver.name;
            EXPECT_EQ(static_cast<unsigned>(fs::status(target).permissions()), static_cast<unsigned>(before))
                << saver.name << ", mode " << std::oct << static_cast<unsigned>(mode);
            fs::remove(target);
        }
}

// The temporary file's name is short and its own, so the longest names the
// file system takes can be saved, 255 bytes being the usual limit.
TEST_F(SaveFileSafety, LongestNamesTheFileSystemTakesCanBeSaved) {
    for (const Saver& saver : kSavers)
        for (const size_t length : {250u, 255u}) {
            const std::string name = std::string(length - 4, 'n') + saver.extension;
            const fs::path target = folder_.file(name);
            std::error_code error;
            WriteFileBytes(target, kOldContents);
            if (!fs::exists(target, error)) {
                ADD_FAILURE() << "the test folder takes no " << length << "-byte name";
                continue;
            }
            ScopedPicture picture = PaintedPicture(20, 10, Gradient);
            EXPECT_EQ(saver.save(picture.get(), WidePath(target).c_str()), 1) << saver.name << ", " << length;
            EXPECT_TRUE(saver.isWhole(ReadFileBytes(target))) << saver.name << ", " << length;
            EXPECT_EQ(Names(), std::vector<std::string>{name}) << saver.name << ", " << length;
            fs::remove(target);
        }
}

TEST_F(SaveFileSafety, FolderInTheWayFailsAndLeavesNothing) {
    for (const Saver& saver : kSavers) {
        const std::string target = std::string("saved") + saver.extension;
        fs::create_directory(folder_.file(target));
        WriteFileBytes(folder_.file(target) / "inside.txt", Bytes(kVictimText));
        ScopedPicture picture = PaintedPicture(20, 10, Gradient);
        EXPECT_EQ(saver.save(picture.get(), folder_.wideFile(target).c_str()), 0) << saver.name;
        EXPECT_TRUE(fs::is_directory(folder_.file(target))) << saver.name;
        EXPECT_EQ(ReadFileBytes(folder_.file(target) / "inside.txt"), Bytes(kVictimText)) << saver.name;
        EXPECT_EQ(Names(), std::vector<std::string>{target}) << saver.name;
        fs::remove_all(folder_.file(target));
    }
}

TEST_F(SaveFileSafety, MissingFolderFailsAndCreatesNothing) {
    for (const Saver& saver : kSavers) {
        ScopedPicture picture = PaintedPicture(20, 10, Gradient);
        const std::string target = std::string("missing/saved") + saver.extension;
        EXPECT_EQ(saver.save(picture.get(), folder_.wideFile(target).c_str()), 0) << saver.name;
        EXPECT_TRUE(Names().empty()) << saver.name;
    }
}

// The disk fills up in the middle of the file: the save fails, the file that
// was there keeps every byte, and no part of the new one stays behind.
TEST_F(SaveFileSafety, FullDiskFailsAndKeepsTheOldFile) {
    for (const Saver& saver : kSavers) {
        const std::string target = std::string("saved") + saver.extension;
        WriteFileBytes(folder_.file(target), kOldContents);
        // Both files are well over 1 KiB: 32-bit BMP rows, a JPEG of a busy gradient.
        ScopedPicture picture = PaintedPicture(200, 150, Gradient);
        int saved = -1;
        {
            FileSizeLimit disk(1024);
            if (!disk.active()) GTEST_SKIP() << disk.reason();
            saved = saver.save(picture.get(), folder_.wideFile(target).c_str());
        }
        EXPECT_EQ(saved, 0) << saver.name;
        EXPECT_EQ(ReadFileBytes(folder_.file(target)), kOldContents) << saver.name;
        EXPECT_EQ(Names(), std::vector<std::string>{target}) << saver.name;
        // Once there is room again the same save succeeds.
        EXPECT_EQ(saver.save(picture.get(), folder_.wideFile(target).c_str()), 1) << saver.name;
        EXPECT_TRUE(saver.isWhole(ReadFileBytes(folder_.file(target)))) << saver.name;
        fs::remove(folder_.file(target));
    }
}

}  // namespace
}  // namespace zova::test
