// The type of a picture comes from its name's extension alone.
#include "test_support.h"
#include "zova.h"

namespace {

using zova::test::Widen;

struct TypeCase {
    const char* name;
    int expected;
};

// Names given in UTF-8; "\xC3\x89" is an E with an acute accent, a letter
// whose case must not be folded.
const TypeCase kTypeCases[] = {
    {"a.bmp", ZOVA_TYPE_BITMAP},
    {"A.BMP", ZOVA_TYPE_BITMAP},
    {"photo.JPEG", ZOVA_TYPE_JPEG},
    {"x.Jpg", ZOVA_TYPE_JPEG},
    {"x.jpeg", ZOVA_TYPE_JPEG},
    {"anim.GIF", ZOVA_TYPE_GIF},
    {"archive.tar.gif", ZOVA_TYPE_GIF},
    {"C:\\pictures\\holiday.bmp", ZOVA_TYPE_BITMAP},
    {"/tmp/dir.gif/picture.jpg", ZOVA_TYPE_JPEG},
    {".jpeg", ZOVA_TYPE_JPEG},  // five units: one more than the shortest extension
    // Four units or fewer are never a picture name, even the extension alone.
    {".bmp", ZOVA_TYPE_UNKNOWN},
    {".gif", ZOVA_TYPE_UNKNOWN},
    {"bmp", ZOVA_TYPE_UNKNOWN},
    {"", ZOVA_TYPE_UNKNOWN},
    {"x.jpe", ZOVA_TYPE_UNKNOWN},
    {"x.png", ZOVA_TYPE_PNG},
    {"SHOT.PnG", ZOVA_TYPE_PNG},
    {".png", ZOVA_TYPE_UNKNOWN},
    {"x.webp", ZOVA_TYPE_UNKNOWN},
    {"x.bmpx", ZOVA_TYPE_UNKNOWN},
    {"x.bmp ", ZOVA_TYPE_UNKNOWN},
    {"x.bm", ZOVA_TYPE_UNKNOWN},
    {"x_bmp", ZOVA_TYPE_UNKNOWN},
    {"picture.\xC3\x89MP", ZOVA_TYPE_UNKNOWN},
};

void PrintTo(const TypeCase& c, std::ostream* os) { *os << (*c.name ? c.name : "(empty name)"); }

class PictureFileType : public zova::test::GdiLeakCheck, public ::testing::WithParamInterface<TypeCase> {};

TEST_P(PictureFileType, ComesFromTheExtension) {
    const TypeCase& c = GetParam();
    EXPECT_EQ(ZOVA_GetPictureFileType(Widen(c.name).c_str()), c.expected) << "name \"" << c.name << "\"";
}

INSTANTIATE_TEST_SUITE_P(Names, PictureFileType, ::testing::ValuesIn(kTypeCases));

class PictureFileTypeInput : public zova::test::GdiLeakCheck {};

TEST_F(PictureFileTypeInput, NullNameIsNoPicture) { EXPECT_EQ(ZOVA_GetPictureFileType(nullptr), ZOVA_TYPE_UNKNOWN); }

TEST_F(PictureFileTypeInput, OnlyAsciiLettersFoldTheirCase) {
    // U+0130 (capital I with dot) and U+0131 (small dotless i) pair with the
    // ASCII i under Unicode case rules; only A to Z fold here.
    const WCHAR capitalDottedI[] = {u'x', u'.', u'g', 0x0130, u'f', 0};
    const WCHAR smallDotlessI[] = {u'x', u'.', u'g', 0x0131, u'f', 0};
    EXPECT_EQ(ZOVA_GetPictureFileType(capitalDottedI), ZOVA_TYPE_UNKNOWN);
    EXPECT_EQ(ZOVA_GetPictureFileType(smallDotlessI), ZOVA_TYPE_UNKNOWN);
}

}  // namespace
