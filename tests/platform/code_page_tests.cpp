// WideCharToMultiByte and MultiByteToWideChar: UTF-8 and the Western-European
// ANSI code page, with the Windows conventions for sizes and defaults.
#include <set>
#include <string>

#include "platform_test_support.h"

namespace zova::test {
namespace {

class CodePageTest : public GdiLeakCheck {};

// The whole conversion of a wide string (without terminator) to bytes.
std::string ToNarrow(UINT codePage, DWORD flags, const WideString& wide, const char* defaultChar = nullptr,
                     BOOL* usedDefault = nullptr) {
    // The first call passes no buffer and size 0, so it only asks for the byte count; the second
    // fills a string of just that size. Both must get the same flags and default character, or the
    // counts could differ. The length is explicit, so no terminator is counted, and a failed size
    // query gives 0 and hence an empty string.
    const int size = WideCharToMultiByte(codePage, flags, wide.data(), static_cast<int>(wide.size()), nullptr, 0,
                                         defaultChar, usedDefault);
    std::string narrow(static_cast<size_t>(size), '\0');
    const int written = WideCharToMultiByte(codePage, flags, wide.data(), static_cast<int>(wide.size()),
                                            narrow.data(), size, defaultChar, usedDefault);
    EXPECT_EQ(written, size);
    return narrow;
}

// The counterpart of ToNarrow, in the same two steps. Sizes here are UTF-16 units, not characters:
// the four bytes F0 9F 98 80 give a size of 2.
WideString ToWide(UINT codePage, DWORD flags, const std::string& narrow) {
    const int size = MultiByteToWideChar(codePage, flags, narrow.data(), static_cast<int>(narrow.size()), nullptr, 0);
    WideString wide(static_cast<size_t>(size), u'\0');
    const int written =
        MultiByteToWideChar(codePage, flags, narrow.data(), static_cast<int>(narrow.size()), wide.data(), size);
    EXPECT_EQ(written, size);
    return wide;
}

struct NarrowCase {
    UINT codePage;
    WideString wide;
    std::string narrow;
    bool usedDefault;
};

TEST_F(CodePageTest, WideToAnsiCodePage) {
    // The CP_ACP and CP_THREAD_ACP rows expect the bytes of 1252, so they hold only under the
    // locale that LocaleIsWesternEuropean checks. U+0080 is a plain byte 80 in 28591, while in
    // 1252 that byte belongs to the euro sign.
    const NarrowCase cases[] = {
        {1252, u"caf\u00E9", "caf\xE9", false},
        {CP_ACP, u"\u20AC", "\x80", false},                // the euro sign
        {CP_THREAD_ACP, u"\u0152\u2122\u0178", "\x8C\x99\x9F", false},
        {1252, u"\u0081\u008D\u008F\u0090\u009D", "\x81\x8D\x8F\x90\x9D", false},  // the five undefined bytes
        {1252, u"a\u4E2Db", "a?b", true},                  // a character 1252 lacks
        {1252, u"\u0416", "?", true},
        {28591, u"\u00E9\u0080\u00FF", "\xE9\x80\xFF", false},
        {28591, u"\u20AC", "?", true},                     // Latin-1 has no euro sign
    };
    for (const NarrowCase& c : cases) {
        // Starts as the opposite of what is expected, so a conversion that never writes the flag
        // fails the second check.
        BOOL usedDefault = !c.usedDefault;
        // WC_NO_BEST_FIT_CHARS keeps a lookalike from standing in for a missing character. The
        // null default character leaves the choice to the code page, which is '?' in these rows.
        EXPECT_EQ(ToNarrow(c.codePage, WC_NO_BEST_FIT_CHARS, c.wide, nullptr, &usedDefault), c.narrow)
            << "code page " << c.codePage << ", " << Narrow(c.wide);
        EXPECT_EQ(usedDefault != FALSE, c.usedDefault) << "code page " << c.codePage << ", " << Narrow(c.wide);
    }
}

TEST_F(CodePageTest, DefaultCharacterOfTheCallerReplacesMissingOnes) {
    BOOL usedDefault = FALSE;
    EXPECT_EQ(ToNarrow(1252, 0, u"x\u4E2Dy\u4E2E", "#", &usedDefault), "x#y#");
    EXPECT_TRUE(usedDefault);
    // The flag is still TRUE from the call before, so FALSE afterwards must have been written by
    // this conversion.
    EXPECT_EQ(ToNarrow(1252, 0, u"plain", "#", &usedDefault), "plain");
    EXPECT_FALSE(usedDefault) << "the flag is cleared when no default was needed";
}

// Serves both the ANSI and the UTF-8 tests. Only AnsiCodePageToWide reads codePage; the UTF-8
// tests pass CP_UTF8 themselves.
struct WideCase {
    UINT codePage;
    std::string narrow;
    WideString wide;
};

TEST_F(CodePageTest, AnsiCodePageToWide) {
    const WideCase cases[] = {
        {1252, "caf\xE9", u"caf\u00E9"},
        {CP_ACP, "\x80", u"\u20AC"},
        {CP_THREAD_ACP, "\x82\x83\x84\x85\x9A\x9E", u"\u201A\u0192\u201E\u2026\u0161\u017E"},
        {1252, "\x81\x8D\x8F\x90\x9D", u"\u0081\u008D\u008F\u0090\u009D"},
        {28591, "\x80\xE9", u"\u0080\u00E9"},
    };
    for (const WideCase& c : cases)
        EXPECT_EQ(ToWide(c.codePage, 0, c.narrow), c.wide) << "code page " << c.codePage;
}

// Checks that the 255 nonzero bytes map to distinct characters and that each of these maps back to
// its byte without a default.
TEST_F(CodePageTest, EveryByteOf1252SurvivesARoundTrip) {
    std::set<WCHAR> seen;
    // The counter is an int because an unsigned char could never reach 256 and the loop would not
    // end.
    for (int byte = 1; byte < 256; ++byte) {
        const std::string narrow(1, static_cast<char>(byte));
        // With this flag a byte that has no mapping gives size 0, and the assertion below then
        // stops the test before wide[0] is read. The five undefined bytes must pass here too.
        const WideString wide = ToWide(1252, MB_ERR_INVALID_CHARS, narrow);
        ASSERT_EQ(wide.size(), 1u) << "byte " << byte;
        EXPECT_TRUE(seen.insert(wide[0]).second) << "two bytes give U+" << std::hex << static_cast<unsigned>(wide[0]);
        BOOL usedDefault = TRUE;
        EXPECT_EQ(ToNarrow(1252, 0, wide, nullptr, &usedDefault), narrow) << "byte " << byte;
        EXPECT_FALSE(usedDefault) << "byte " << byte;
    }
}

TEST_F(CodePageTest, Utf8BothWays) {
    // The last row holds the largest values of the one-, two- and three-byte forms: 7F, DF BF for
    // U+07FF and EF BF BF for U+FFFF.
    const WideCase cases[] = {
        {CP_UTF8, "caf\xC3\xA9", u"caf\u00E9"},
        {CP_UTF8, "\xE2\x82\xAC", u"\u20AC"},
        {CP_UTF8, "\xF0\x9F\x98\x80", u"\U0001F600"},  // outside the basic plane: a surrogate pair
        {CP_UTF8, "\x7F\xDF\xBF\xEF\xBF\xBF", u"\u007F\u07FF\uFFFF"},
    };
    for (const WideCase& c : cases) {
        EXPECT_EQ(ToWide(CP_UTF8, MB_ERR_INVALID_CHARS, c.narrow), c.wide) << Narrow(c.wide);
        EXPECT_EQ(ToNarrow(CP_UTF8, 0, c.wide), c.narrow) << Narrow(c.wide);
    }
}

TEST_F(CodePageTest, IllFormedUtf8BecomesReplacementCharacters) {
    // A valid but cut beginning counts as one error, so E2 82 before z gives one U+FFFD. Where the
    // second byte cannot follow the first, every byte stands alone: ED A0 80 gives three and F4 90
    // 80 80 gives four.
    const WideCase cases[] = {
        {CP_UTF8, "a\xC3", u"a\uFFFD"},                         // cut short
        {CP_UTF8, "\xE2\x82z", u"\uFFFDz"},                     // a cut sequence is one replacement
        {CP_UTF8, "\xC0\xAF", u"\uFFFD\uFFFD"},                 // overlong form
        {CP_UTF8, "\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},       // an encoded surrogate
        {CP_UTF8, "\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},  // beyond U+10FFFF
        {CP_UTF8, "\x80x", u"\uFFFDx"},                         // a lone continuation byte
    };
    for (const WideCase& c : cases) {
        EXPECT_EQ(ToWide(CP_UTF8, 0, c.narrow), c.wide) << Narrow(c.wide);
        // Cleared for each row, so the code left by the row before cannot satisfy the check.
        SetLastError(0);
        // The strict flag refuses the same bytes. This is only a size query, so the text must be
        // checked even when nothing is written.
        EXPECT_EQ(MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, c.narrow.data(),
                                      static_cast<int>(c.narrow.size()), nullptr, 0),
                  0);
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NO_UNICODE_TRANSLATION));
    }
}

TEST_F(CodePageTest, UnpairedSurrogateToUtf8) {
    const WideString lone = {u'a', static_cast<WCHAR>(0xD800), u'b'};
    // EF BF BD is U+FFFD. The literal is split before b, which would otherwise be read as another
    // hex digit of \xBD.
    EXPECT_EQ(ToNarrow(CP_UTF8, 0, lone), "a\xEF\xBF\xBD" "b");
    SetLastError(0);
    EXPECT_EQ(WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, lone.data(), 3, nullptr, 0, nullptr, nullptr), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NO_UNICODE_TRANSLATION));
}

TEST_F(CodePageTest, MinusOneLengthCountsTheTerminator) {
    // Two bytes for U+00E9, one for a and one for the terminator make 4. In 1252 below, U+00E9
    // takes a single byte, so the count is 3.
    EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, u"\u00E9a", -1, nullptr, 0, nullptr, nullptr), 4);
    // Filled with x so that the zero compared below must have been written by the call.
    char narrow[8] = {'x', 'x', 'x', 'x', 'x', 'x', 'x', 'x'};
    ASSERT_EQ(WideCharToMultiByte(1252, 0, u"\u00E9a", -1, narrow, sizeof(narrow), nullptr, nullptr), 3);
    // The explicit length 3 brings the terminator into the comparison; a plain C string comparison
    // would stop before it.
    EXPECT_EQ(std::string(narrow, 3), std::string("\xE9" "a\0", 3));

    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, "\xC3\xA9z", -1, nullptr, 0), 3);
    WCHAR wide[4] = {u'x', u'x', u'x', u'x'};
    ASSERT_EQ(MultiByteToWideChar(1252, 0, "\x80z", -1, wide, 4), 3);
    EXPECT_EQ(WideString(wide, 3), WideString(u"\u20ACz\0", 3));
}

TEST_F(CodePageTest, TooSmallABufferFails) {
    // Two bytes are one short of the euro sign's three in UTF-8, and two short of "abc" with its
    // terminator.
    char narrow[2];
    SetLastError(0);
    EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, u"\u20AC", 1, narrow, 2, nullptr, nullptr), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
    SetLastError(0);
    EXPECT_EQ(WideCharToMultiByte(1252, 0, u"abc", -1, narrow, 2, nullptr, nullptr), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
    WCHAR wide[1];
    SetLastError(0);
    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, "\xF0\x9F\x98\x80", 4, wide, 1), 0) << "a pair does not fit in one unit";
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
}

TEST_F(CodePageTest, Utf8TakesNoDefaultCharacter) {
    char narrow[8];
    // The text is valid and fits, so only the extra argument can cause the refusal. The first call
    // passes just the flag pointer and the second just the default character, which shows that
    // either one is enough.
    BOOL usedDefault = FALSE;
    SetLastError(0);
    EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, u"a", 1, narrow, 8, nullptr, &usedDefault), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    SetLastError(0);
    EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, u"a", 1, narrow, 8, "?", nullptr), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

TEST_F(CodePageTest, BadArgumentsFail) {
    char narrow[8];
    WCHAR wide[8];
    struct Call {
        const char* what;
        int result;
    };
    SetLastError(0);
    // The calls run in order while the array is initialised, so the last-error check after the
    // loop sees only the code that is left once all of them are done.
    const Call calls[] = {
        {"null wide text", WideCharToMultiByte(CP_UTF8, 0, nullptr, 1, narrow, 8, nullptr, nullptr)},
        {"zero wide length", WideCharToMultiByte(CP_UTF8, 0, u"a", 0, narrow, 8, nullptr, nullptr)},
        {"negative output size", WideCharToMultiByte(CP_UTF8, 0, u"a", 1, narrow, -1, nullptr, nullptr)},
        {"unknown code page", WideCharToMultiByte(12345, 0, u"a", 1, narrow, 8, nullptr, nullptr)},
        {"null narrow text", MultiByteToWideChar(CP_UTF8, 0, nullptr, 1, wide, 8)},
        {"zero narrow length", MultiByteToWideChar(CP_UTF8, 0, "a", 0, wide, 8)},
        {"unknown code page, to wide", MultiByteToWideChar(12345, 0, "a", 1, wide, 8)},
    };
    for (const Call& call : calls) EXPECT_EQ(call.result, 0) << call.what;
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

TEST_F(CodePageTest, LocaleIsWesternEuropean) {
    EXPECT_EQ(GetACP(), 1252u);
    EXPECT_EQ(GetThreadLocale(), static_cast<LCID>(0x0409));
    // Five is the four digits of "1252" and the terminator; the count includes it both for a size
    // query and for a real copy.
    EXPECT_EQ(GetLocaleInfoA(GetThreadLocale(), LOCALE_IDEFAULTANSICODEPAGE, nullptr, 0), 5);
    char text[7] = {};
    ASSERT_EQ(GetLocaleInfoA(GetThreadLocale(), LOCALE_IDEFAULTANSICODEPAGE, text, sizeof(text)), 5);
    EXPECT_STREQ(text, "1252");
    // Four bytes hold the digits but not the terminator, so the call must fail rather than cut the
    // text.
    char small[4] = {};
    SetLastError(0);
    EXPECT_EQ(GetLocaleInfoA(GetThreadLocale(), LOCALE_IDEFAULTANSICODEPAGE, small, sizeof(small)), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
}

}  // namespace
}  // namespace zova::test
