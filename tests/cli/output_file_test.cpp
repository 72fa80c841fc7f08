// How the zova command puts its output files in place: pictures (BMP, JPEG
// and PNG) through the library's saves, its own text (frames.txt) and JPEG
// files whose names the library's JPEG save cannot take through a staged file
// of its own. Either
// way a file replaces its target whole, keeps the target's permission bits,
// replaces a link at the target rather than writing through it, and leaves
// nothing else in the folder.
#include <gtest/gtest.h>

#include <system_error>

#include "bmp_fixture.h"
#include "cli_fixtures.h"

namespace zova::test {
namespace {

using ZovaOutputFileTest = ZovaCommandTest;
namespace fs = std::filesystem;

constexpr fs::perms kPrivate = fs::perms::owner_read | fs::perms::owner_write;

bool PosixRights() { return fs::path::preferred_separator == '/'; }

bool IsJpeg(const std::vector<uint8_t>& bytes) {
    return bytes.size() > 4 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[bytes.size() - 2] == 0xFF &&
           bytes[bytes.size() - 1] == 0xD9;
}

// A JPEG file named in Cyrillic and in Chinese: the system's ANSI code page
// holds neither, and the file still gets the name it was asked for, with the
// same bytes an ASCII name gets.
TEST_F(ZovaOutputFileTest, AJpegNamedBeyondAsciiGetsItsName) {
    const std::string in = SmallBmpFile();
    ASSERT_EQ(Run({"convert", in, PathOf("plain.jpg")}).status, 0);
    const std::vector<uint8_t> plain = ReadFileBytes(FileOf("plain.jpg"));
    ASSERT_TRUE(IsJpeg(plain));
    const std::string cyrillic = "\xD1\x84\xD0\xBE\xD1\x82\xD0\xBE.jpg";
    const std::string chinese = "\xE5\x87\xBA\xE5\x8A\x9B.jpeg";
    for (const std::string& name : {cyrillic, chinese}) {
        const ToolRun run = Run({"convert", in, PathOf(name)});
        ASSERT_EQ(run.status, 0) << name << ": " << run.err;
        EXPECT_EQ(ReadFileBytes(FileOf(name)), plain) << name;
    }
    EXPECT_EQ(FolderNames(Folder()), (std::vector<std::string>{"plain.jpg", "small.bmp", cyrillic, chinese}));
}

// The PNG save takes any name as it stands, in frames' folders too.
TEST_F(ZovaOutputFileTest, PngFilesNamedBeyondAsciiGetTheirNames) {
    const std::string cyrillic = "\xD1\x84\xD0\xBE\xD1\x82\xD0\xBE.png";
    const std::string folder = "\xE5\x87\xBA\xE5\x8A\x9B";
    ASSERT_EQ(Run({"convert", AlphaPngFile(), PathOf(cyrillic)}).status, 0);
    ASSERT_EQ(Run({"frames", ThreeFrameApngFile(), PathOf(folder), "--format", "png"}).status, 0);
    const DecodedPng png = DecodePngFile(FileOf(cyrillic));
    ASSERT_TRUE(png.decoded) << png.problem;
    EXPECT_EQ(CompareImages(png.image, AlphaPngImage()), "");
    EXPECT_EQ(FolderNames(FileOf(folder)).size(), 4u);
    EXPECT_EQ(FolderNames(Folder()), (std::vector<std::string>{"alpha.png", "anim.png", cyrillic, folder}));
}

// A save the library refuses (a monochrome picture has no JPEG form) leaves
// the file that was there as it was, under either kind of name.
TEST_F(ZovaOutputFileTest, ARefusedSaveLeavesTheTargetAsItWas) {
    BmpFixture mono;
    mono.width = 8;
    mono.height = 2;
    mono.bitsPerPixel = 1;
    mono.palette = {RGBQUAD{0, 0, 0, 0}, RGBQUAD{255, 255, 255, 0}};
    mono.pixels = {0, 1, 0, 1, 0, 1, 0, 1, 1, 0, 1, 0, 1, 0, 1, 0};
    WriteFileBytes(FileOf("mono.bmp"), MakeBmpFile(mono));
    const std::vector<uint8_t> old(100, 'x');
    const std::string beyondAscii = "\xD1\x84\xD0\xBE\xD1\x82\xD0\xBE.jpg";
    for (const std::string& name : {std::string("old.jpg"), beyondAscii}) {
        WriteFileBytes(FileOf(name), old);
        const ToolRun run = Run({"convert", PathOf("mono.bmp"), PathOf(name)});
        EXPECT_EQ(run.status, 1) << name;
        EXPECT_NE(run.err.find(": could not be written: the library could not save the picture as JPEG"),
                  std::string::npos)
            << run.err;
        EXPECT_EQ(ReadFileBytes(FileOf(name)), old) << name;
    }
    EXPECT_EQ(FolderNames(Folder()), (std::vector<std::string>{"mono.bmp", "old.jpg", beyondAscii}));
}

// Where permission bits are the system's rights, a private file stays private
// when any of the three kinds of output replaces it.
TEST_F(ZovaOutputFileTest, AReplacedFileKeepsItsPermissionBits) {
    if (!PosixRights()) GTEST_SKIP() << "Windows rights are not permission bits";
    const std::string in = SmallBmpFile();
    const std::string gif = ThreeFrameGifFile();
    fs::create_directory(FileOf("frames"));
    const std::vector<std::string> targets = {"out.bmp", "out.jpg", "\xD1\x84\xD0\xBE\xD1\x82\xD0\xBE.jpg",
                                              "out.png", "frames/frames.txt"};
    for (const std::string& target : targets) {
        WriteFileBytes(FileOf(target), {'x'});
        fs::permissions(FileOf(target), kPrivate);
    }
    for (const std::string& target : {targets[0], targets[1], targets[2], targets[3]}) {
        ASSERT_EQ(Run({"convert", in, PathOf(target)}).status, 0) << target;
    }
    ASSERT_EQ(Run({"frames", gif, PathOf("frames")}).status, 0);
    for (const std::string& target : targets) {
        EXPECT_NE(ReadFileBytes(FileOf(target)), std::vector<uint8_t>{'x'}) << target;
        EXPECT_EQ(fs::status(FileOf(target)).permissions() & fs::perms::all, kPrivate) << target;
    }
}

// A read-only target is left as it was, whichever way the file would have
// been written (the library's save, or the command's staged file for a JPEG
// named beyond ASCII), and the error line says why.
TEST_F(ZovaOutputFileTest, AReadOnlyTargetIsLeftAsItWasSayingWhy) {
    const std::string in = SmallBmpFile();
    const std::vector<uint8_t> old(100, 'x');
    const struct {
        std::string name;
        std::string reason;
    } cases[] = {
        {"kept.bmp", ": could not be written: the library could not save the picture as BMP: the file is read-only"},
        {"kept.jpg", ": could not be written: the library could not save the picture as JPEG: the file is read-only"},
        {"kept.png", ": could not be written: the library could not save the picture as PNG: the file is read-only"},
        {"ÑÐ¾ÑÐ¾.jpg", ": could not be written: the file is read-only"},
    };
    for (const auto& c : cases) {
        WriteFileBytes(FileOf(c.name), old);
        fs::permissions(FileOf(c.name), fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                        fs::perm_options::remove);
        const ToolRun run = Run({"convert", in, PathOf(c.name)});
        fs::permissions(FileOf(c.name), fs::perms::owner_write, fs::perm_options::add);
        EXPECT_EQ(run.status, 1) << c.name;
        EXPECT_EQ(run.err.rfind("zova: " + PathOf(c.name) + c.reason, 0), 0u) << run.err;
        EXPECT_EQ(ReadFileBytes(FileOf(c.name)), old) << c.name;
    }
    EXPECT_EQ(FolderNames(Folder()).size(), 5u);
}

// A link planted at the target is replaced by the new file; what it pointed
// to is not written.
TEST_F(ZovaOutputFileTest, ALinkAtTheTargetIsReplacedNotFollowed) {
    const std::string in = SmallBmpFile();
    const std::string gif = ThreeFrameGifFile();
    fs::create_directory(FileOf("frames"));
    WriteFileBytes(FileOf("elsewhere"), {'k', 'e', 'e', 'p'});
    const std::vector<std::string> targets = {"out.bmp", "\xD1\x84\xD0\xBE\xD1\x82\xD0\xBE.jpg", "out.png",
                                              "frames/frames.txt"};
    for (const std::string& target : targets) {
        std::error_code error;
        fs::create_symlink(FileOf("elsewhere"), FileOf(target), error);
        if (error) GTEST_SKIP() << "no symbolic links here: " << error.message();
    }
    ASSERT_EQ(Run({"convert", in, PathOf(targets[0])}).status, 0);
    ASSERT_EQ(Run({"convert", in, PathOf(targets[1])}).status, 0);
    ASSERT_EQ(Run({"convert", in, PathOf(targets[2])}).status, 0);
    ASSERT_EQ(Run({"frames", gif, PathOf("frames")}).status, 0);
    for (const std::string& target : targets) {
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(FileOf(target)))) << target;
    }
    EXPECT_EQ(ReadFileBytes(FileOf("elsewhere")), (std::vector<uint8_t>{'k', 'e', 'e', 'p'}));
    EXPECT_EQ(ReadText(FileOf("frames/frames.txt")), "frame-000.bmp 100\nframe-001.bmp 200\nframe-002.bmp 50\n");
}

}  // namespace
}  // namespace zova::test
