// File names on their way to the codec: what reaches it, and what is refused.
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "jpeg/code_page_rule.h"
#include "jpeg/codec_file_names.h"
#include "jpeg_test_support.h"
#include "zova.h"

namespace zova::test {
namespace {

class JpegFileNames : public GdiLeakCheck {
protected:
    // Puts the same valid picture under any name, so whether a load succeeds depends on the name
    // alone and not on the contents.
    static void CopyFixture(const std::filesystem::path& to) {
        WriteFileBytes(to, ReadFileBytes(JpegFixture("colour_37x23.jpg")));
    }
    static HZOVA Load(const WideString& name) { return ZOVA_LoadPictureFile(name.c_str()); }
};

TEST_F(JpegFileNames, LatinOneNamesReachTheCodecOneByteAUnit) {
    char buffer[kLoadNameBytes];
    // The literal is UTF-8, where C3 A9 is one character. Widen makes it a single UTF-16 unit,
    // 0x00E9, and the name for the codec must hold the single byte E9.
    const WideString name = Widen("caf\xC3\xA9.jpg");  // U+00E9
    ASSERT_TRUE(NarrowNameForLoad(name.c_str(), buffer));
    EXPECT_STREQ(buffer, "caf\xE9.jpg");
}

TEST_F(JpegFileNames, LoadNamesTheCodecCannotTakeExactlyAreRefused) {
    char buffer[kLoadNameBytes];
    // U+0101 has no single-byte form; U+0080 would come back from Windows-1252
    // as U+20AC, the name of another file.
    for (const char* utf8 : {"x\xC4\x81.jpg", "x\xC2\x80.jpg", "\xE2\x82\xAC.jpg"})
        EXPECT_FALSE(NarrowNameForLoad(Widen(utf8).c_str(), buffer)) << utf8;
    // A null name is refused in the same way as one that cannot be converted.
    EXPECT_FALSE(NarrowNameForLoad(nullptr, buffer));
}

TEST_F(JpegFileNames, LoadNameOf259BytesFitsAnd260DoNot) {
    char buffer[kLoadNameBytes];
    const WideString fits(259, u'a');
    ASSERT_TRUE(NarrowNameForLoad(fits.c_str(), buffer));
    EXPECT_EQ(std::strlen(buffer), 259u);
    // The terminator takes byte 260, which is why 259 is the longest name that fits.
    EXPECT_EQ(buffer[259], '\0');
    const WideString tooLong(260, u'a');
    EXPECT_FALSE(NarrowNameForLoad(tooLong.c_str(), buffer));
}

// A path of exactly `bytes` ASCII bytes inside the folder, its folders created.
std::filesystem::path PathOfLength(const TempDir& dir, size_t bytes) {
    const std::string base = dir.path().string();
    const std::filesystem::path folder = dir.path() / std::string(100, 'd');
    std::filesystem::create_directories(folder);
    // Takes off the two separators and the 100-byte folder name. With a base of 20 bytes and 259
    // asked for, 137 are left: 133 times n and then .jpg, and 20 + 1 + 100 + 1 + 137 is 259. The
    // base must be short enough to leave at least 4, or the unsigned subtraction wraps.
    const size_t nameLength = bytes - base.size() - 2 - 100;
    return folder / (std::string(nameLength - 4, 'n') + ".jpg");
}

TEST_F(JpegFileNames, LoadOfA259BytePathWorksAndOneByteMoreFails) {
    TempDir dir;
    const auto fits = PathOfLength(dir, 259);
    ASSERT_EQ(fits.string().size(), 259u);
    CopyFixture(fits);
    const HZOVA picture = Load(WidePath(fits));
    EXPECT_GT(picture, 0);
    ZOVA_FreePicture(picture);
    const auto tooLong = PathOfLength(dir, 260);
    // The file really exists under the long name, so the failed load below is due to the length
    // and not to a missing file.
    CopyFixture(tooLong);
    EXPECT_EQ(Load(WidePath(tooLong)), 0) << "the name cannot reach the codec whole";
}

TEST_F(JpegFileNames, AccentedNameWorksBothWays) {
    TempDir dir;
    const std::string utf8 = "caf\xC3\xA9.jpg";
    CopyFixture(dir.file(utf8));
    const HZOVA picture = Load(dir.wideFile(utf8));
    ASSERT_GT(picture, 0);
    const WideString savedName = dir.wideFile("copie \xC3\xA9t\xC3\xA9.jpg");
    EXPECT_EQ(ZOVA_SaveJpegFile(picture, savedName.c_str(), 90), 1);
    ZOVA_FreePicture(picture);
    EXPECT_TRUE(std::filesystem::exists(dir.file("copie \xC3\xA9t\xC3\xA9.jpg")));
    // Loading through the very name given to the save shows that both directions agree on the
    // accented characters and that the saved file is readable.
    const HZOVA again = Load(savedName);
    EXPECT_GT(again, 0);
    ZOVA_FreePicture(again);
}

TEST_F(JpegFileNames, LoadNeverOpensAFileOfAnotherName) {
    TempDir dir;
    // Each real name exists, and so does every name it could be mistaken for.
    for (const char* utf8 : {"x\xC4\x81.jpg", "x?.jpg", "xa.jpg", "y\xC2\x80.jpg", "y\xE2\x82\xAC.jpg"})
        CopyFixture(dir.file(utf8));
    // A lossy conversion could turn U+0101 into a question mark or a plain a, and both of those
    // files exist here. Opening either would give a picture, so only 0 shows that no substitute
    // was used.
    EXPECT_EQ(Load(dir.wideFile("x\xC4\x81.jpg")), 0);  // U+0101
    EXPECT_EQ(Load(dir.wideFile("y\xC2\x80.jpg")), 0);  // U+0080
    EXPECT_EQ(Load(dir.wideFile("y\xE2\x82\xAC.jpg")), 0) << "U+20AC has no Latin-1 byte";
}

TEST_F(JpegFileNames, SaveNameWithACharacterTheCodePageLacksFailsAndCreatesNothing) {
    TempDir dir;
    HBITMAP bitmap = MakeBitmap(8, 8, [](int x, int) { return RGB(x * 30, 0, 0); });
    const HZOVA picture = HZOVAFromHBITMAP(bitmap);
    for (const char* utf8 : {"\xCE\xA9mega.jpg", "x\xC4\x81.jpg", "\xE6\x97\xA5.jpg"})  // U+03A9, U+0101, U+65E5
        EXPECT_EQ(ZOVA_SaveJpegFile(picture, dir.wideFile(utf8).c_str(), 90), 0) << utf8;
    // Counted after all three refused saves and before the euro save below, which does create a
    // file.
    EXPECT_EQ(FilesIn(dir.path()), 0u);
    // The euro sign is in Windows-1252: that save works, though the load's
    // one-byte-a-unit conversion cannot carry it back.
    const WideString euro = dir.wideFile("\xE2\x82\xAC.jpg");
    EXPECT_EQ(ZOVA_SaveJpegFile(picture, euro.c_str(), 90), 1);
    EXPECT_TRUE(std::filesystem::exists(dir.file("\xE2\x82\xAC.jpg")));
    EXPECT_EQ(Load(euro), 0);
    ZOVA_FreePicture(picture);
}

TEST_F(JpegFileNames, NarrowSaveNameIsTheCodePagesForm) {
    // In Windows-1252 the accented letters have the same values as in Latin-1, E9 and E0, but the
    // euro sign is byte 80. That byte separates this conversion from the one for loading, which
    // refuses the euro sign.
    const auto narrow = NarrowNameForSave(Widen("d\xC3\xA9j\xC3\xA0 \xE2\x82\xAC.jpg").c_str());
    ASSERT_NE(narrow, nullptr);
    EXPECT_STREQ(narrow.get(), "d\xE9j\xE0 \x80.jpg");
    // A character missing from the code page gives null for the whole name, never a name with a
    // replacement character in it.
    EXPECT_EQ(NarrowNameForSave(Widen("\xCE\xA9.jpg").c_str()), nullptr);
    EXPECT_EQ(NarrowNameForSave(nullptr), nullptr);
}

TEST(JpegCodePageRule, ChosenFromTheSystemVersion) {
    struct Case {
        DWORD platform, major;
        CodePageRule want;
    };
    const Case cases[] = {
        {VER_PLATFORM_WIN32_NT, 10, CodePageRule::ThreadAnsiCodePage},
        {VER_PLATFORM_WIN32_NT, 5, CodePageRule::ThreadAnsiCodePage},
        {VER_PLATFORM_WIN32_NT, 4, CodePageRule::LocaleDefaultCodePage},
        {VER_PLATFORM_WIN32_WINDOWS, 4, CodePageRule::LocaleDefaultCodePage},
        {VER_PLATFORM_WIN32s, 3, CodePageRule::LocaleDefaultCodePage},
    };
    for (const Case& c : cases) {
        // The version is passed in as data, so the rules for old systems can be tested on any
        // system. Both fields count: major version 4 on NT still takes the locale's code page, and
        // 5 is the lowest NT version here that takes the thread's.
        OSVERSIONINFOW version{};
        version.dwOSVersionInfoSize = sizeof(version);
        version.dwPlatformId = c.platform;
        version.dwMajorVersion = c.major;
        EXPECT_EQ(ChooseCodePageRule(version), c.want) << "platform " << c.platform << " major " << c.major;
    }
    // This system reports NT 10: the thread's ANSI code page.
    EXPECT_EQ(ConversionCodePage(), static_cast<UINT>(CP_THREAD_ACP));
}

TEST(JpegCodePageRule, CodePageNumbersAsTheLocaleWritesThem) {
    struct Case {
        // Seven characters hold six digits and a terminator, so 999999 just fits. Shorter texts
        // are padded with zeros, and the parser is given the full size of 7 each time.
        const char text[7];
        UINT want;
    };
    const Case cases[] = {{"1252", 1252}, {"932", 932}, {"0", 0}, {"", 0}, {"12a", 0}, {"65001", 65001},
                          {"999999", 0}};
    for (const Case& c : cases) EXPECT_EQ(ParseCodePageNumber(c.text, sizeof(c.text)), c.want) << c.text;
    // Three digits fill the array with no terminator. The parser must stop at the given size and
    // answer 0, not read further or accept 125.
    const char unterminated[3] = {'1', '2', '5'};
    EXPECT_EQ(ParseCodePageNumber(unterminated, sizeof(unterminated)), 0u);
}

}  // namespace
}  // namespace zova::test
