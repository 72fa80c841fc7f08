// The replacing file on its own, with serials the test chooses, so that the
// temporary names are known beforehand and can be taken in advance.
#include <algorithm>
#include <atomic>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <vector>

#include "kernel/replacing_file.h"
#include "platform_test_support.h"

namespace zova::test {
namespace {

namespace fs = std::filesystem;

// 1, 2, 3 ... from the last Restart.
uint32_t gNextSerial = 1;
// Hands out the current number and then steps it, so the first call after Restart gives 1. The
// counter is a plain integer without a lock, so it serves tests that run on one thread; the
// threaded test below builds its files with the default constructor.
uint32_t CountingSerial() { return gNextSerial++; }
void Restart() { gNextSerial = 1; }

class ReplacingFileTest : public GdiLeakCheck {
protected:
    TempDir folder_;
    // Link targets lie here, outside folder_, so that Names() lists only what happened beside the
    // target.
    TempDir elsewhere_;

    WideString Target() const { return folder_.wideFile("picture.bin"); }
    std::string Contents(const fs::path& file) const {
        const std::vector<uint8_t> bytes = ReadFileBytes(file);
        return {bytes.begin(), bytes.end()};
    }
    void Write(const fs::path& file, const std::string& text) const {
        WriteFileBytes(file, std::vector<uint8_t>(text.begin(), text.end()));
    }
    // Lists whatever lies in the target's folder, links, folders and temporary files included.
    // Sorted because directory_iterator gives no fixed order.
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder_.path())) names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    // The temporary name that serial `n` gives, found by creating it once.
    fs::path NameForSerial(uint32_t n) const {
        // The probe draws serial `n` first, and the counter stands at n + 1 afterwards, so a test
        // that wants to begin at 1 must call Restart. The name must still be free, or the probe
        // would move on to a later serial.
        gNextSerial = n;
        ReplacingFile probe(CountingSerial);
        if (!probe.Create(Target().c_str())) return {};
        // The name is copied before the probe goes out of scope. Its destructor then removes the
        // file, since nothing was committed, and the name is free for the test to take.
        return fs::path(Utf8(probe.temporaryName()));
    }
    static std::string Utf8(LPCWSTR wide) {
        std::string out;
        for (; *wide; ++wide) out.push_back(static_cast<char>(*wide));  // the names here are ASCII
        return out;
    }
};

TEST_F(ReplacingFileTest, TemporaryNameIsShortAndInTheTargetsFolder) {
    const fs::path name = NameForSerial(1);
    EXPECT_EQ(name.parent_path(), folder_.path());
    const std::string leaf = name.filename().string();
    // Six characters are the prefix checked on the next line, which leaves ten for the rest.
    EXPECT_EQ(leaf.size(), 16u) << leaf;
    EXPECT_EQ(leaf.rfind(".zova-", 0), 0u) << leaf;
    EXPECT_NE(NameForSerial(2), name) << "each serial its own name";
    EXPECT_TRUE(Names().empty()) << "a file never committed is removed";
}

// Taken names, whatever takes them, are skipped; what took them is not touched.
TEST_F(ReplacingFileTest, TakenNamesAreSkippedAndLeftAlone) {
    std::vector<fs::path> names;
    // names[n - 1] belongs to serial n. Each probe is gone before the next begins, so all five
    // names are free when the loop ends.
    for (uint32_t n = 1; n <= 5; ++n) names.push_back(NameForSerial(n));
    const fs::path victim = elsewhere_.file("victim.bin");
    Write(victim, "victim");
    fs::create_symlink(victim, names[0]);
    // A link to nothing: a check that follows links would call this name free, and creating
    // through it would make the file in the other folder.
    fs::create_symlink(elsewhere_.file("not-yet.bin"), names[1]);
    Write(names[2], "leftover");
    fs::create_directory(names[3]);

    // The probes left the counter at 6. Without this the file would start beyond the taken names
    // and the test would show nothing.
    Restart();
    ReplacingFile file(CountingSerial);
    ASSERT_TRUE(file.Create(Target().c_str()));
    // Serials 1 to 4 meet a link to a file, a dangling link, a file and a folder, so serial 5 is
    // the first to succeed.
    EXPECT_EQ(fs::path(Utf8(file.temporaryName())), names[4]);
    ASSERT_TRUE(file.Write("new", 3));
    ASSERT_TRUE(file.Commit());

    EXPECT_EQ(Contents(folder_.file("picture.bin")), "new");
    EXPECT_EQ(Contents(victim), "victim");
    EXPECT_FALSE(fs::exists(elsewhere_.file("not-yet.bin")));
    EXPECT_TRUE(fs::is_symlink(names[0]));
    EXPECT_TRUE(fs::is_symlink(names[1]));
    EXPECT_EQ(Contents(names[2]), "leftover");
    EXPECT_TRUE(fs::is_directory(names[3]));
}

// Each retry gets the same name again, so Create has to give up after a finite number of tries
// instead of looking until one is free.
uint32_t AlwaysSeven() { return 7; }

TEST_F(ReplacingFileTest, FolderWhereEveryNameIsTakenFailsWithoutWriting) {
    const fs::path taken = NameForSerial(7);
    Write(taken, "leftover");
    Write(folder_.file("picture.bin"), "old");
    ReplacingFile file(AlwaysSeven);
    EXPECT_FALSE(file.Create(Target().c_str()));
    // After a failed Create the object holds no file, and both later steps must report failure
    // rather than touch the target.
    EXPECT_FALSE(file.Write("new", 3));
    EXPECT_FALSE(file.Commit());
    EXPECT_EQ(Contents(folder_.file("picture.bin")), "old");
    EXPECT_EQ(Contents(taken), "leftover");
    // The two are the target and the leftover; no further temporary file was made.
    EXPECT_EQ(Names().size(), 2u);
}

TEST_F(ReplacingFileTest, TwoWritersAtOnceEachReplaceTheTargetWhole) {
    ReplacingFile first;
    ReplacingFile second;
    ASSERT_TRUE(first.Create(Target().c_str()));
    ASSERT_TRUE(second.Create(Target().c_str()));
    EXPECT_NE(WideString(first.temporaryName()), WideString(second.temporaryName()));
    ASSERT_TRUE(first.Write("first", 5));
    ASSERT_TRUE(second.Write("second", 6));
    // Both files were created before either commit, so the second commit replaces a target that
    // changed after its own Create. The last commit wins whole: "second" stays, with nothing of
    // "first" in it.
    ASSERT_TRUE(first.Commit());
    EXPECT_EQ(Contents(folder_.file("picture.bin")), "first");
    ASSERT_TRUE(second.Commit());
    EXPECT_EQ(Contents(folder_.file("picture.bin")), "second");
    EXPECT_EQ(Names(), std::vector<std::string>{"picture.bin"});
}

TEST_F(ReplacingFileTest, WriterGoneWithoutCommitLeavesTheTargetAsItWas) {
    Write(folder_.file("picture.bin"), "old");
    {
        // The inner scope ends the writer before the checks, since the removal of the temporary
        // file happens in its destructor.
        ReplacingFile file;
        ASSERT_TRUE(file.Create(Target().c_str()));
        ASSERT_TRUE(file.Write("half", 4));
    }
    EXPECT_EQ(Contents(folder_.file("picture.bin")), "old");
    EXPECT_EQ(Names(), std::vector<std::string>{"picture.bin"});
}

// A file handed over is replaced by its other writer under its own name
// (as the command's JPEG save does through the library), and Commit moves
// what that writer left; dropped after the hand-over, it goes, whoever wrote
// it last.
TEST_F(ReplacingFileTest, AFileHandedOverIsMovedAsItsOtherWriterLeftIt) {
    const fs::path target = folder_.file("picture.bin");
    // The round with a commit leaves "theirs" in the target, so each round writes "old" first.
    for (const bool commit : {true, false}) {
        Write(target, "old");
        {
            ReplacingFile file;
            ASSERT_TRUE(file.Create(Target().c_str()));
            ASSERT_TRUE(file.Write("mine", 4));
            // From here on this object refuses writes but keeps its temporary name, which the
            // other writer needs as its target.
            ASSERT_TRUE(file.HandOver());
            EXPECT_FALSE(file.Write("late", 4));
            EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
            ReplacingFile other;
            // The other writer's commit puts a new file under this name. What `file` later moves
            // or removes is therefore whatever bears the name, not the file it first created.
            ASSERT_TRUE(other.Create(file.temporaryName()));
            ASSERT_TRUE(other.Write("theirs", 6));
            ASSERT_TRUE(other.Commit());
            EXPECT_EQ(Contents(target), "old") << "nothing reaches the target before the Commit";
            if (commit) {
                ASSERT_TRUE(file.Commit());
                EXPECT_EQ(file.temporaryName(), nullptr);
            }
        }
        EXPECT_EQ(Contents(target), commit ? "theirs" : "old") << commit;
        EXPECT_EQ(Names(), std::vector<std::string>{"picture.bin"}) << commit;
    }
}

// The replacement takes the permission bits of the file it replaces before
// anything is written into it; a link at the target is replaced, and what
// it points to lends nothing.
TEST_F(ReplacingFileTest, PermissionBitsComeFromTheReplacedFileBeforeTheFirstWrite) {
    // Each mode keeps the owner's write bit, because a read-only target is refused. 0666 is the
    // telling one: under a common umask of 022, a file merely created with it would come out as
    // 0644.
    for (const mode_t mode : {0600, 0640, 0604, 0666, 0700}) {
        const fs::path target = folder_.file("picture.bin");
        Write(target, "old");
        ASSERT_EQ(chmod(target.c_str(), mode), 0);
        ReplacingFile file;
        ASSERT_TRUE(file.Create(Target().c_str()));
        struct stat status {};
        ASSERT_EQ(stat(Utf8(file.temporaryName()).c_str(), &status), 0);
        // The mask drops the file type from st_mode and keeps the permission bits with setuid,
        // setgid and sticky.
        EXPECT_EQ(status.st_mode & 07777, mode) << std::oct << mode << " while the file is written";
        ASSERT_TRUE(file.Write("new", 3));
        ASSERT_TRUE(file.Commit());
        ASSERT_EQ(stat(target.c_str(), &status), 0);
        EXPECT_EQ(status.st_mode & 07777, mode) << std::oct << mode;
    }
    const fs::path secret = elsewhere_.file("secret.bin");
    Write(secret, "secret");
    ASSERT_EQ(chmod(secret.c_str(), 0777), 0);
    // The last round left a regular file here, and create_symlink fails on a name that exists.
    fs::remove(folder_.file("picture.bin"));
    fs::create_symlink(secret, folder_.file("picture.bin"));
    ReplacingFile file;
    ASSERT_TRUE(file.Create(Target().c_str()));
    ASSERT_TRUE(file.Write("new", 3));
    ASSERT_TRUE(file.Commit());
    struct stat status {};
    // lstat looks at the name itself. stat would follow a link that had survived and report the
    // regular file behind it.
    ASSERT_EQ(lstat(folder_.file("picture.bin").c_str(), &status), 0);
    EXPECT_TRUE(S_ISREG(status.st_mode));
    EXPECT_NE(status.st_mode & 07777, 0777u) << "the link's target lent its bits";
    EXPECT_EQ(Contents(secret), "secret");
}

TEST_F(ReplacingFileTest, NamesThatNameNoFileAreRefusedSayingWhy) {
    const WideString slash = WidePath(folder_.path()) + u"/";
    const WideString missing = folder_.wideFile("no-such-folder/picture.bin");
    const struct {
        const char* what;
        LPCWSTR name;
        DWORD lastError;
    } cases[] = {
        {"null", nullptr, ERROR_INVALID_PARAMETER},
        {"empty", u"", ERROR_INVALID_PARAMETER},
        {"a folder's name", slash.c_str(), ERROR_INVALID_PARAMETER},
        {"in a missing folder", missing.c_str(), ERROR_PATH_NOT_FOUND},
    };
    for (const auto& c : cases) {
        ReplacingFile file;
        // Cleared so that the code read below comes from this Create and not from the case before.
        SetLastError(0);
        EXPECT_FALSE(file.Create(c.name)) << c.what;
        EXPECT_EQ(GetLastError(), c.lastError) << c.what;
    }
    EXPECT_TRUE(Names().empty());
}

// A read-only target is refused before anything is written, and once more
// at the commit, should it have become read-only meanwhile; the temporary
// file goes and the reason stays.
TEST_F(ReplacingFileTest, ReadOnlyTargetIsNotReplaced) {
    const fs::path target = folder_.file("picture.bin");
    Write(target, "old");
    // On POSIX systems a rename asks for write permission on the folder, not on the file it
    // replaces, so the refusal has to come from a check of the target's own bits.
    ASSERT_EQ(chmod(target.c_str(), 0444), 0);
    {
        ReplacingFile file;
        SetLastError(0);
        EXPECT_FALSE(file.Create(Target().c_str()));
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
        EXPECT_EQ(file.temporaryName(), nullptr);
        EXPECT_EQ(Names(), std::vector<std::string>{"picture.bin"});
    }
    // Writable again, so that the second writer gets past Create and meets the read-only target
    // only at Commit.
    ASSERT_EQ(chmod(target.c_str(), 0644), 0);
    {
        ReplacingFile file;
        ASSERT_TRUE(file.Create(Target().c_str()));
        ASSERT_TRUE(file.Write("new", 3));
        ASSERT_EQ(chmod(target.c_str(), 0444), 0);
        SetLastError(0);
        EXPECT_FALSE(file.Commit());
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
    }
    EXPECT_EQ(Contents(target), "old");
    EXPECT_EQ(Names(), std::vector<std::string>{"picture.bin"});
}

// Many threads saving at once, each to targets of its own and to one they
// share: every temporary name is a name of its own (the serials come from
// one sequence for the process), every commit is whole, and nothing is left.
TEST_F(ReplacingFileTest, ManyThreadsAtOnceEachWriteWholeFiles) {
    constexpr int kThreads = 8;
    constexpr int kFilesEach = 40;
    std::atomic<int> failures{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        // `t` is copied because the loop goes on changing it while the thread runs. The rest is
        // taken by reference and outlives the threads, which are joined below.
        threads.emplace_back([&, t] {
            for (int i = 0; i < kFilesEach; ++i) {
                const std::string text = "thread " + std::to_string(t) + " file " + std::to_string(i);
                for (const WideString& name : {folder_.wideFile("own-" + std::to_string(t) + ".bin"), Target()}) {
                    ReplacingFile file;
                    // The steps stop at the first failure, so a save counts at most once, out of 8
                    // * 40 * 2 = 640.
                    if (!file.Create(name.c_str()) || !file.Write(text.data(), text.size()) || !file.Commit())
                        ++failures;
                }
            }
        });
    }
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(failures.load(), 0);
    std::vector<std::string> expected{"picture.bin"};
    for (int t = 0; t < kThreads; ++t) expected.push_back("own-" + std::to_string(t) + ".bin");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(Names(), expected);
    // One thread alone writes each of these files, in order, so the text of its last round, file
    // 39, must be there.
    for (int t = 0; t < kThreads; ++t) {
        EXPECT_EQ(Contents(folder_.file("own-" + std::to_string(t) + ".bin")),
                  "thread " + std::to_string(t) + " file " + std::to_string(kFilesEach - 1));
    }
    // Which thread commits last to the shared target is open, so only the start of the text can be
    // checked.
    EXPECT_EQ(Contents(folder_.file("picture.bin")).rfind("thread ", 0), 0u);
}

}  // namespace
}  // namespace zova::test
