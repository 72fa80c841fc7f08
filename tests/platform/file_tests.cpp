// The kernel's file functions over the system's files: dispositions, reads
// and writes, sizes, handles, deleting and moving, and _wfopen.
#include <cstdio>
#include <filesystem>
#include <functional>
#include <sys/stat.h>
#include <string>

#include "platform_test_support.h"
#include "zova_file_handle.h"

namespace zova::test {
namespace {

// Runs the wide-character file calls on real files in a temporary folder and checks return value,
// last error and what is left on disk. Tests prepare and inspect files through Write, Contents and
// Exists, which go by the narrow name and bypass the calls under test, while Path gives the same
// file's wide name for those calls. Most tests set the last error to a known value just before a
// call, so the code read afterwards must come from that call. Handles that should open are mostly
// held in a FileHandle whose scope ends before the contents are compared.
class FileTest : public GdiLeakCheck {
protected:
    TempDir folder_;

    WideString Path(const std::string& name) const { return folder_.wideFile(name); }
    // Follows symbolic links, so a dangling link counts as absent here; tests that care about the
    // link itself ask is_symlink instead.
    bool Exists(const std::string& name) const { return std::filesystem::exists(folder_.file(name)); }
    std::string Contents(const std::string& name) const {
        const std::vector<uint8_t> bytes = ReadFileBytes(folder_.file(name));
        return std::string(bytes.begin(), bytes.end());
    }
    void Write(const std::string& name, const std::string& text) const {
        WriteFileBytes(folder_.file(name), std::vector<uint8_t>(text.begin(), text.end()));
    }
};

// Hands back the raw handle, which the caller must close or put in a FileHandle; the tests that
// expect a failure compare it with INVALID_HANDLE_VALUE directly.
HANDLE Open(const WideString& path, DWORD access, DWORD disposition) {
    return CreateFileW(path.c_str(), access, FILE_SHARE_READ, nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
}

// One row of the disposition table: the state before the call, then the outcome expected from the
// handle, the last error and the disk.
struct DispositionCase {
    const char* name;
    DWORD disposition;
    bool existsBefore;
    bool opens;
    // Checked on success too, because CREATE_ALWAYS and OPEN_ALWAYS succeed on an existing file
    // and still report ERROR_ALREADY_EXISTS.
    DWORD lastError;        // after success, or the failure's reason
    const char* contents;   // afterwards; null: the file does not exist
};

// Each row works on a file name of its own, case0.bin, case1.bin and so on, so what one row
// creates or truncates cannot become the starting state of another.
TEST_F(FileTest, DispositionsHaveTheirWindowsMeanings) {
    const DispositionCase cases[] = {
        {"create new, existing", CREATE_NEW, true, false, ERROR_FILE_EXISTS, "old"},
        {"create new, missing", CREATE_NEW, false, true, ERROR_SUCCESS, ""},
        {"create always, existing", CREATE_ALWAYS, true, true, ERROR_ALREADY_EXISTS, ""},
        {"create always, missing", CREATE_ALWAYS, false, true, ERROR_SUCCESS, ""},
        {"open existing, existing", OPEN_EXISTING, true, true, ERROR_SUCCESS, "old"},
        {"open existing, missing", OPEN_EXISTING, false, false, ERROR_FILE_NOT_FOUND, nullptr},
        {"open always, existing", OPEN_ALWAYS, true, true, ERROR_ALREADY_EXISTS, "old"},
        {"open always, missing", OPEN_ALWAYS, false, true, ERROR_SUCCESS, ""},
        {"truncate existing, existing", TRUNCATE_EXISTING, true, true, ERROR_SUCCESS, ""},
        {"truncate existing, missing", TRUNCATE_EXISTING, false, false, ERROR_FILE_NOT_FOUND, nullptr},
    };
    int index = 0;
    for (const DispositionCase& c : cases) {
        const std::string name = "case" + std::to_string(index++) + ".bin";
        if (c.existsBefore) Write(name, "old");
        // Matches none of the expected codes. A row expecting ERROR_SUCCESS therefore passes only
        // if the open itself resets the last error, not if it leaves the old one standing.
        SetLastError(12345);
        {
            // Read and write access together let every disposition in the table run with the same
            // call, since TRUNCATE_EXISTING needs GENERIC_WRITE.
            FileHandle file(Open(Path(name), GENERIC_READ | GENERIC_WRITE, c.disposition));
            EXPECT_EQ(file.valid(), c.opens) << c.name;
            EXPECT_EQ(GetLastError(), c.lastError) << c.name;
        }
        // Null and "" differ: null demands that no file was made, while "" demands a file that
        // exists with no bytes in it.
        if (c.contents == nullptr) {
            EXPECT_FALSE(Exists(name)) << c.name;
        } else {
            EXPECT_EQ(Contents(name), c.contents) << c.name;
        }
    }
}

// The valid dispositions run from 1 (CREATE_NEW) to 5 (TRUNCATE_EXISTING), so 0 and 6 probe just
// outside both ends. The last error is checked for the first call only.
TEST_F(FileTest, UnknownDispositionAndTruncateWithoutWriteAccessFail) {
    Write("a.bin", "old");
    SetLastError(0);
    EXPECT_EQ(Open(Path("a.bin"), GENERIC_READ, 0), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    EXPECT_EQ(Open(Path("a.bin"), GENERIC_READ, 6), INVALID_HANDLE_VALUE);
    EXPECT_EQ(Open(Path("a.bin"), GENERIC_READ, TRUNCATE_EXISTING), INVALID_HANDLE_VALUE);
    // Covers the three refused opens at once: a truncation done before the access check would
    // leave this empty.
    EXPECT_EQ(Contents("a.bin"), "old");
}

TEST_F(FileTest, WrittenBytesReadBackAcrossManyCalls) {
    // The factor 7 alone would repeat every 256 bytes; adding i / 256 shifts each block by one, so
    // byte 0 is 0 and byte 256 is 1792 + 1, which is 1 modulo 256. Data displaced by one 256-byte
    // block thus fails the comparison.
    std::string data(300001, '\0');
    for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<char>(i * 7 + i / 256);
    {
        FileHandle file(Open(Path("data.bin"), GENERIC_WRITE, CREATE_NEW));
        ASSERT_TRUE(file.valid());
        DWORD written = 0;
        ASSERT_TRUE(WriteFile(file.get(), data.data(), 100000, &written, nullptr));
        EXPECT_EQ(written, 100000u);
        // Continues where the first write stopped: 100000 bytes, then the remaining 200001. No
        // offset is passed, so the handle has to keep its own position.
        ASSERT_TRUE(WriteFile(file.get(), data.data() + 100000, static_cast<DWORD>(data.size() - 100000), &written,
                              nullptr));
        EXPECT_EQ(written, data.size() - 100000);
    }
    FileHandle file(Open(Path("data.bin"), GENERIC_READ, OPEN_EXISTING));
    ASSERT_TRUE(file.valid());
    // Starts at a wrong value, so the zero expected below proves that the call stored the high
    // half of the size.
    DWORD high = 99;
    EXPECT_EQ(GetFileSize(file.get(), &high), data.size());
    EXPECT_EQ(high, 0u);
    // Ten bytes longer than the file, so that the second read can ask for more than is left: it
    // requests 300004 bytes and gets 299994.
    std::string back(data.size() + 10, '\0');
    DWORD read = 0;
    ASSERT_TRUE(ReadFile(file.get(), back.data(), 7, &read, nullptr));
    EXPECT_EQ(read, 7u);
    ASSERT_TRUE(ReadFile(file.get(), back.data() + 7, static_cast<DWORD>(back.size() - 7), &read, nullptr));
    EXPECT_EQ(read, data.size() - 7) << "a request beyond the end reads what is there";
    // Drops the ten spare bytes, which would otherwise make the strings differ in length.
    back.resize(data.size());
    EXPECT_EQ(back, data);
    // Preset again because success alone does not signal the end of the file; a caller's read loop
    // has to see the count become 0.
    read = 99;
    char more[4];
    EXPECT_TRUE(ReadFile(file.get(), more, sizeof(more), &read, nullptr)) << "reading at the end succeeds";
    EXPECT_EQ(read, 0u) << "with nothing read";
}

// A handle allows only the access it was opened with. The count starts at 99 in both halves, so a
// refused call must also set it to 0 for callers that look at the count alone.
TEST_F(FileTest, AccessIsEnforced) {
    Write("a.bin", "old");
    char buffer[4];
    DWORD count = 99;
    {
        FileHandle reader(Open(Path("a.bin"), GENERIC_READ, OPEN_EXISTING));
        ASSERT_TRUE(reader.valid());
        SetLastError(0);
        EXPECT_FALSE(WriteFile(reader.get(), "new", 3, &count, nullptr));
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
        EXPECT_EQ(count, 0u);
    }
    // OPEN_EXISTING keeps the old bytes although the handle may write, which lets the last check
    // show that neither refused call changed the file.
    FileHandle writer(Open(Path("a.bin"), GENERIC_WRITE, OPEN_EXISTING));
    ASSERT_TRUE(writer.valid());
    count = 99;
    SetLastError(0);
    EXPECT_FALSE(ReadFile(writer.get(), buffer, sizeof(buffer), &count, nullptr));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
    EXPECT_EQ(count, 0u);
    EXPECT_EQ(Contents("a.bin"), "old");
}

TEST_F(FileTest, InvalidHandlesFailCleanly) {
    // The variable keeps its value after CloseHandle and serves below as a stale handle. Open
    // nothing between the close and the last use of it, since a new handle could be given the same
    // value.
    HANDLE closed = Open(Path("closed.bin"), GENERIC_READ | GENERIC_WRITE, CREATE_NEW);
    ASSERT_NE(closed, INVALID_HANDLE_VALUE);
    ASSERT_TRUE(CloseHandle(closed));
    // Four kinds of bad handle: null, the failure value of CreateFileW, one already closed, and a
    // number this test never received from an open.
    const HANDLE invalid[] = {nullptr, INVALID_HANDLE_VALUE, closed, reinterpret_cast<HANDLE>(0x7777)};
    for (const HANDLE handle : invalid) {
        char buffer[4];
        DWORD count = 99;
        SetLastError(0);
        EXPECT_FALSE(ReadFile(handle, buffer, sizeof(buffer), &count, nullptr)) << handle;
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE)) << handle;
        EXPECT_EQ(count, 0u);
        SetLastError(0);
        EXPECT_FALSE(WriteFile(handle, "x", 1, &count, nullptr)) << handle;
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE)) << handle;
        SetLastError(0);
        // INVALID_FILE_SIZE can also be the low half of a real size, so the last error is what
        // tells a failure apart.
        EXPECT_EQ(GetFileSize(handle, nullptr), INVALID_FILE_SIZE) << handle;
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE)) << handle;
    }
    EXPECT_FALSE(CloseHandle(closed)) << "a handle closes once";
    EXPECT_FALSE(CloseHandle(nullptr));
    EXPECT_FALSE(CloseHandle(reinterpret_cast<HANDLE>(0x7777)));
}

TEST_F(FileTest, FolderIsNotAFile) {
    std::filesystem::create_directory(folder_.file("sub"));
    // CREATE_ALWAYS is included because it may replace a file's contents; a folder must refuse it
    // just as it refuses a plain open.
    for (const DWORD disposition : {DWORD{OPEN_EXISTING}, DWORD{OPEN_ALWAYS}, DWORD{CREATE_ALWAYS}}) {
        SetLastError(0);
        EXPECT_EQ(Open(Path("sub"), GENERIC_READ, disposition), INVALID_HANDLE_VALUE) << disposition;
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED)) << disposition;
    }
    EXPECT_TRUE(std::filesystem::is_directory(folder_.file("sub")));
}

// A missing parent folder has a code of its own, distinct from the ERROR_FILE_NOT_FOUND given when
// only the last part of the path is absent. CREATE_ALWAYS makes files, not the folders above them.
TEST_F(FileTest, MissingFolderIsPathNotFound) {
    SetLastError(0);
    EXPECT_EQ(Open(Path("nowhere/a.bin"), GENERIC_WRITE, CREATE_ALWAYS), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
}

TEST_F(FileTest, NamesBeyondAsciiReachTheFileSystem) {
    // Characters of two, three and four UTF-8 bytes. The last one lies beyond 16 bits and so
    // becomes a surrogate pair in the wide name.
    const std::string names[] = {"caf\xC3\xA9.bin", "\xE4\xB8\xAD\xE6\x96\x87.bin", "\xF0\x9F\x98\x80.bin"};
    for (const std::string& name : names) {
        {
            FileHandle file(Open(Path(name), GENERIC_WRITE, CREATE_NEW));
            ASSERT_TRUE(file.valid()) << name;
            DWORD written = 0;
            EXPECT_TRUE(WriteFile(file.get(), "hi", 2, &written, nullptr));
        }
        // Looks the file up by its original UTF-8 bytes, so a name converted wrongly on the way to
        // the disk is not found.
        EXPECT_EQ(Contents(name), "hi") << name;
    }
}

// A UTF-16 name with a lone surrogate has no form in the file system's UTF-8.
TEST_F(FileTest, UnpairedSurrogateInANameFails) {
    WideString name = Path("bad");
    // A low surrogate with no high one before it; the letter "d" precedes it here.
    name.push_back(static_cast<WCHAR>(0xDC00));
    name += u".bin";
    SetLastError(0);
    EXPECT_EQ(Open(name, GENERIC_WRITE, CREATE_ALWAYS), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_NAME));
    EXPECT_FALSE(DeleteFileW(name.c_str()));
    EXPECT_EQ(_wfopen(name.c_str(), u"wb"), nullptr);
    // Both the CREATE_ALWAYS open and the "wb" stream would have made a file had the name been
    // accepted in some altered form.
    EXPECT_TRUE(std::filesystem::is_empty(folder_.path())) << "nothing was created";
}

TEST_F(FileTest, DeleteFile) {
    Write("a.bin", "x");
    EXPECT_TRUE(DeleteFileW(Path("a.bin").c_str()));
    EXPECT_FALSE(Exists("a.bin"));
    SetLastError(0);
    EXPECT_FALSE(DeleteFileW(Path("a.bin").c_str()));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
    std::filesystem::create_directory(folder_.file("sub"));
    EXPECT_FALSE(DeleteFileW(Path("sub").c_str())) << "folders are not files";
    EXPECT_TRUE(std::filesystem::is_directory(folder_.file("sub")));
}

// With no flags a taken target name stops the move, and both files must keep their contents. The
// second half moves the same source to a free name, which shows that the target alone was the
// obstacle.
TEST_F(FileTest, MoveWithoutReplaceKeepsAnExistingTarget) {
    Write("from.bin", "new");
    Write("to.bin", "old");
    SetLastError(0);
    EXPECT_FALSE(MoveFileExW(Path("from.bin").c_str(), Path("to.bin").c_str(), 0));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
    EXPECT_EQ(Contents("from.bin"), "new");
    EXPECT_EQ(Contents("to.bin"), "old");

    EXPECT_TRUE(MoveFileExW(Path("from.bin").c_str(), Path("moved.bin").c_str(), 0));
    EXPECT_FALSE(Exists("from.bin"));
    EXPECT_EQ(Contents("moved.bin"), "new");
}

TEST_F(FileTest, MoveWithReplaceReplaces) {
    Write("from.bin", "new");
    Write("to.bin", "old");
    EXPECT_TRUE(MoveFileExW(Path("from.bin").c_str(), Path("to.bin").c_str(), MOVEFILE_REPLACE_EXISTING));
    EXPECT_FALSE(Exists("from.bin"));
    EXPECT_EQ(Contents("to.bin"), "new");

    SetLastError(0);
    // The first move took from.bin away, so this one has no source; the replace flag does not
    // change the code reported for that.
    EXPECT_FALSE(MoveFileExW(Path("from.bin").c_str(), Path("again.bin").c_str(), MOVEFILE_REPLACE_EXISTING));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));

    std::filesystem::create_directory(folder_.file("sub"));
    EXPECT_FALSE(MoveFileExW(Path("to.bin").c_str(), Path("sub").c_str(), MOVEFILE_REPLACE_EXISTING))
        << "a folder is never replaced";
    EXPECT_EQ(Contents("to.bin"), "new");
}

// Windows replaces no read-only file: the owner's lacking right to write
// stands for the attribute, also for root, who could write it all the same.
TEST_F(FileTest, MoveWithReplaceLeavesAReadOnlyTarget) {
    Write("from.bin", "new");
    Write("to.bin", "old");
    // Takes the write right from everyone. A POSIX rename needs rights on the folder rather than
    // on the target file, so the refusal must come from looking at the target's mode.
    ASSERT_EQ(chmod(folder_.file("to.bin").c_str(), 0444), 0);
    SetLastError(0);
    EXPECT_FALSE(MoveFileExW(Path("from.bin").c_str(), Path("to.bin").c_str(), MOVEFILE_REPLACE_EXISTING));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
    EXPECT_EQ(Contents("to.bin"), "old");
    EXPECT_EQ(Contents("from.bin"), "new");
    // Group and others may lack the right: the owner's alone counts.
    ASSERT_EQ(chmod(folder_.file("to.bin").c_str(), 0644), 0);
    EXPECT_TRUE(MoveFileExW(Path("from.bin").c_str(), Path("to.bin").c_str(), MOVEFILE_REPLACE_EXISTING));
    EXPECT_EQ(Contents("to.bin"), "new");
}

struct AttributeCase {
    const char* name;
    // Builds the entry to examine, under the name "it", in the folder passed in; the row for a
    // missing entry does nothing.
    std::function<void(const TempDir&)> make;
    DWORD attributes;  // INVALID_FILE_ATTRIBUTES: none, with lastError
    DWORD lastError;
};

TEST_F(FileTest, AttributesTellFoldersAndReadOnlyFiles) {
    // Returns a maker rather than making the file. The mode is captured by value because the maker
    // runs later, in the loop over the cases, when this call has long ended.
    const auto file = [](mode_t mode) {
        return [mode](const TempDir& folder) {
            // The bytes go in before chmod, since a mode such as 0466 would keep an ordinary owner
            // from writing them.
            WriteFileBytes(folder.file("it"), {1});
            chmod(folder.file("it").c_str(), mode);
        };
    };
    const AttributeCase cases[] = {
        {"a file", file(0644), FILE_ATTRIBUTE_ARCHIVE, 0},
        {"a file only its owner writes", file(0200), FILE_ATTRIBUTE_ARCHIVE, 0},
        {"a file its owner may not write", file(0466), FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_READONLY, 0},
        {"a folder", [](const TempDir& folder) { std::filesystem::create_directory(folder.file("it")); },
         FILE_ATTRIBUTE_DIRECTORY, 0},
        // Described itself: a rename replaces the link, not its target.
        {"a link to a read-only file",
         [&](const TempDir& folder) {
             file(0444)(folder);
             // The maker always names its file "it", so the file is moved aside to free that name
             // for the link. Following the link would reach mode 0444 and report
             // FILE_ATTRIBUTE_READONLY, which the expected value excludes.
             std::filesystem::rename(folder.file("it"), folder.file("target"));
             std::filesystem::create_symlink(folder.file("target"), folder.file("it"));
         },
         FILE_ATTRIBUTE_ARCHIVE, 0},
        {"nothing", [](const TempDir&) {}, INVALID_FILE_ATTRIBUTES, ERROR_FILE_NOT_FOUND},
    };
    for (const AttributeCase& c : cases) {
        // A new folder for each case, because they all use the name "it".
        const TempDir folder;
        c.make(folder);
        SetLastError(0);
        EXPECT_EQ(GetFileAttributesW(folder.wideFile("it").c_str()), c.attributes) << c.name;
        if (c.attributes == INVALID_FILE_ATTRIBUTES) {
            EXPECT_EQ(GetLastError(), c.lastError) << c.name;
        }
    }
    SetLastError(0);
    EXPECT_EQ(GetFileAttributesW(Path("absent/it").c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
    EXPECT_EQ(GetFileAttributesW(nullptr), INVALID_FILE_ATTRIBUTES);
}

// CREATE_NEW never opens what is there: a link, live or dangling, is a name
// taken like any other, and the file it points to is neither written nor made.
TEST_F(FileTest, CreateNewRefusesLinksAndLeavesTheirTargetsAlone) {
    Write("victim.bin", "victim");
    std::filesystem::create_symlink(folder_.file("victim.bin"), folder_.file("live"));
    // The target is never written, so opening through this link with creation allowed would make
    // not-yet.bin.
    std::filesystem::create_symlink(folder_.file("not-yet.bin"), folder_.file("dangling"));
    for (const char* name : {"live", "dangling"}) {
        SetLastError(0);
        FileHandle file(Open(Path(name), GENERIC_WRITE, CREATE_NEW));
        EXPECT_FALSE(file.valid()) << name;
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_EXISTS)) << name;
        // Examines the link without following it, so a link replaced by a regular file is noticed
        // even if the open had failed.
        EXPECT_TRUE(std::filesystem::is_symlink(folder_.file(name))) << name;
    }
    EXPECT_EQ(Contents("victim.bin"), "victim");
    // Exists follows links, but here it is given the target's own name, so it tells directly
    // whether that file was made.
    EXPECT_FALSE(Exists("not-yet.bin")) << "the dangling link's target was created";
}

// Flushing asks for write access: it succeeds on the handle that wrote the bytes and is refused on
// one opened with GENERIC_READ, with a different code from that for an invalid handle.
TEST_F(FileTest, FlushFileBuffersNeedsAWritableHandle) {
    {
        FileHandle file(Open(Path("flushed.bin"), GENERIC_WRITE, CREATE_NEW));
        ASSERT_TRUE(file.valid());
        DWORD written = 0;
        ASSERT_TRUE(WriteFile(file.get(), "abc", 3, &written, nullptr));
        EXPECT_TRUE(FlushFileBuffers(file.get()));
    }
    EXPECT_EQ(Contents("flushed.bin"), "abc");
    FileHandle reader(Open(Path("flushed.bin"), GENERIC_READ, OPEN_EXISTING));
    ASSERT_TRUE(reader.valid());
    SetLastError(0);
    EXPECT_FALSE(FlushFileBuffers(reader.get()));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
    SetLastError(0);
    EXPECT_FALSE(FlushFileBuffers(INVALID_HANDLE_VALUE));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
}

// MOVEFILE_WRITE_THROUGH does not change which file ends up where. It is tried together with the
// replace flag on a taken name, then alone on a free one.
TEST_F(FileTest, MoveWriteThroughMovesLikeAnyMove) {
    Write("from.bin", "new");
    Write("to.bin", "old");
    EXPECT_TRUE(MoveFileExW(Path("from.bin").c_str(), Path("to.bin").c_str(),
                            MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH));
    EXPECT_FALSE(Exists("from.bin"));
    EXPECT_EQ(Contents("to.bin"), "new");
    EXPECT_TRUE(MoveFileExW(Path("to.bin").c_str(), Path("fresh.bin").c_str(), MOVEFILE_WRITE_THROUGH));
    EXPECT_EQ(Contents("fresh.bin"), "new");
}

TEST_F(FileTest, WideFopenWritesAndReads) {
    const WideString path = Path("stream-\xC3\xA9.bin");
    FILE* out = _wfopen(path.c_str(), u"wb");
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(std::fwrite("abc", 1, 3, out), 3u);
    std::fclose(out);
    // Reads through the UTF-8 name, which ties the stream's wide name to the same file on disk.
    EXPECT_EQ(Contents("stream-\xC3\xA9.bin"), "abc");

    FILE* in = _wfopen(path.c_str(), u"rb");
    ASSERT_NE(in, nullptr);
    // One byte longer than the text and zeroed: fread asks for four bytes and gets three, so the
    // last zero ends the string for the comparison below.
    char back[4] = {};
    EXPECT_EQ(std::fread(back, 1, sizeof(back), in), 3u);
    std::fclose(in);
    EXPECT_STREQ(back, "abc");

    EXPECT_EQ(_wfopen(Path("missing.bin").c_str(), u"rb"), nullptr);
    // A null name or a null mode gives a null stream, the same result as a missing file.
    EXPECT_EQ(_wfopen(nullptr, u"rb"), nullptr);
    EXPECT_EQ(_wfopen(path.c_str(), nullptr), nullptr);
}

}  // namespace
}  // namespace zova::test
