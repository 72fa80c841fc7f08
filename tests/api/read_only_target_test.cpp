// A save over a read-only file (its owner may not write it on POSIX systems,
// the read-only attribute on Windows) fails with ERROR_ACCESS_DENIED and
// leaves the file as it was: its bytes, its rights and its folder. Once the
// file may be written again, the same save replaces it. Under Wine too, which
// (run by root, as here) would replace the file itself.
#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <system_error>
#include <vector>

#include "picture_helpers.h"

namespace zova::test {
namespace {

namespace fs = std::filesystem;

struct Saver {
    const char* name;
    const char* extension;
    std::function<int(HZOVA picture, LPCWSTR fileName)> save;
};

const Saver kSavers[] = {
    {"ZOVA_SavePicture", ".bmp", [](HZOVA p, LPCWSTR name) { return ZOVA_SavePicture(p, name); }},
    {"ZOVA_SaveBitmapFile", ".bmp", [](HZOVA p, LPCWSTR name) { return ZOVA_SaveBitmapFile(p, 0, name); }},
    {"ZOVA_SaveJpegFile", ".jpg", [](HZOVA p, LPCWSTR name) { return ZOVA_SaveJpegFile(p, name, 90); }},
};

bool IsReadOnly(const fs::path& file) {
    return (fs::status(file).permissions() & fs::perms::owner_write) == fs::perms::none;
}

// Takes the owner's right to write the file away (on Windows: sets the
// read-only attribute) and gives it back on scope exit, so the folder can go.
class ReadOnlyFile {
public:
    explicit ReadOnlyFile(fs::path file) : file_(std::move(file)) {
        fs::permissions(file_, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                        fs::perm_options::remove);
    }
    ~ReadOnlyFile() { MakeWritable(); }
    ReadOnlyFile(const ReadOnlyFile&) = delete;
    ReadOnlyFile& operator=(const ReadOnlyFile&) = delete;
    void MakeWritable() {
        std::error_code error;
        fs::permissions(file_, fs::perms::owner_write, fs::perm_options::add, error);
    }

private:
    fs::path file_;
};

std::vector<std::string> Names(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

class ReadOnlyTarget : public GdiLeakCheck {
protected:
    TempDir folder_;
};

TEST_F(ReadOnlyTarget, IsRefusedWithAccessDeniedAndLeftAsItWas) {
    const ScopedPicture picture(PaintedPicture(9, 5, [](int x, int y) { return RGB(20 * x, 40 * y, 99); }));
    const std::vector<uint8_t> old(100, 0x5A);
    for (const Saver& saver : kSavers) {
        const std::string name = std::string("kept") + saver.extension;
        const fs::path target = folder_.file(name);
        WriteFileBytes(target, old);
        ReadOnlyFile readOnly(target);
        ASSERT_TRUE(IsReadOnly(target)) << saver.name << ": the test could not make the file read-only";

        SetLastError(ERROR_SUCCESS);
        EXPECT_EQ(saver.save(picture.get(), folder_.wideFile(name).c_str()), 0) << saver.name;
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED)) << saver.name;
        EXPECT_EQ(ReadFileBytes(target), old) << saver.name;
        EXPECT_TRUE(IsReadOnly(target)) << saver.name;
        EXPECT_EQ(Names(folder_.path()), std::vector<std::string>{name}) << saver.name << ": something was left";

        readOnly.MakeWritable();
        EXPECT_EQ(saver.save(picture.get(), folder_.wideFile(name).c_str()), 1) << saver.name;
        EXPECT_NE(ReadFileBytes(target), old) << saver.name << ": a writable file was not replaced";
        EXPECT_EQ(Names(folder_.path()), std::vector<std::string>{name}) << saver.name;
        fs::remove(target);
    }
}

// Read-only is the file's own state, not its folder's: a new file beside a
// read-only one is written as ever.
TEST_F(ReadOnlyTarget, ANeighbourDoesNotStopASave) {
    const ScopedPicture picture(PaintedPicture(3, 2, [](int x, int) { return RGB(80 * x, 0, 0); }));
    WriteFileBytes(folder_.file("other.bmp"), {1, 2, 3});
    ReadOnlyFile readOnly(folder_.file("other.bmp"));
    EXPECT_EQ(ZOVA_SavePicture(picture.get(), folder_.wideFile("new.bmp").c_str()), 1);
    EXPECT_EQ(ReadFileBytes(folder_.file("other.bmp")), (std::vector<uint8_t>{1, 2, 3}));
    EXPECT_EQ(Names(folder_.path()), (std::vector<std::string>{"new.bmp", "other.bmp"}));
}

}  // namespace
}  // namespace zova::test
