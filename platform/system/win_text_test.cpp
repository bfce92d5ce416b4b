/*
 * Checks the text functions through their exported names, with expected bytes written as hex
 * escapes so that the encoding of the source does not matter for them. Conversions and comparisons
 * run from tables of cases, in both directions. Case mapping, character classes, the C runtime
 * comparisons and the UTF-16 conversions have tests of their own. Failure checks look at the
 * return value and, in most places, at the last error as well.
 */
#include "platform/system/win_text.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/system/kernel_object.h"
#include "platform/system/win_error.h"

namespace {

// The result is sized beforehand because the conversion yields one byte for each input byte. The
// explicit length means that no terminator is needed or written.
std::string Oem(const std::string& ansi) {
  std::string out(ansi.size(), '\0');
  EXPECT_TRUE(CharToOemBuffA(ansi.data(), out.data(), static_cast<DWORD>(ansi.size())));
  return out;
}

std::string Ansi(const std::string& oem) {
  std::string out(oem.size(), '\0');
  EXPECT_TRUE(OemToCharBuffA(oem.data(), out.data(), static_cast<DWORD>(oem.size())));
  return out;
}

// Both strings must convert into each other without loss, because the test runs each pair in both
// directions. Characters that one page lacks belong in the separate test below.
struct CodePageCase {
  const char* ansi;  // Windows-1252
  const char* oem;   // code page 850
};

class OemAnsiTest : public testing::TestWithParam<CodePageCase> {};

TEST_P(OemAnsiTest, ConvertsBothWays) {
  EXPECT_EQ(Oem(GetParam().ansi), GetParam().oem);
  EXPECT_EQ(Ansi(GetParam().oem), GetParam().ansi);
}

INSTANTIATE_TEST_SUITE_P(Characters, OemAnsiTest,
                         testing::Values(CodePageCase{"plain ASCII 123", "plain ASCII 123"},
                                         CodePageCase{"\xE4\xF6\xFC\xDF\xC4",
                                                      "\x84\x94\x81\xE1\x8E"},                  // äöüßÄ
                                         CodePageCase{"\xE9\xE8\xE7\xF1", "\x82\x8A\x87\xA4"},  // éèçñ
                                         CodePageCase{"\xA3\xA7\xB0", "\x9C\xF5\xF8"}));        // £§°

// The table cases are registered with the prefix Characters/, so this plain test can use the same
// suite name without clashing with their fixture.
TEST(OemAnsiTest, CharactersWithoutAMappingBecomeTheDefaultCharacter) {
  // The euro sign, the dagger and the curly quotes of 1252 are not in 850.
  EXPECT_EQ(Oem("\x80\x86\x93"), "???");
  // The box-drawing characters of 850 are not in 1252.
  EXPECT_EQ(Ansi("\xC9\xCD\xBB"), "???");
  // The gaps of 1252 have no OEM form either.
  EXPECT_EQ(Oem("\x81\x8D"), "??");

  // In place, and the terminated forms.
  char text[] =
      "\x84"
      "ber";
  // Source and destination are the same array. The literals are split after the escape because the
  // letters "be" are hex digits and would otherwise be read as part of it.
  ASSERT_TRUE(OemToCharA(text, text));
  EXPECT_STREQ(text,
               "\xE4"
               "ber");
  ASSERT_TRUE(CharToOemA(text, text));
  EXPECT_STREQ(text,
               "\x84"
               "ber");
  // Clears the last error, so the value checked below must come from the failing call.
  SetLastError(0);
  EXPECT_FALSE(OemToCharBuffA(nullptr, text, 3));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  EXPECT_FALSE(CharToOemA(text, nullptr));
}

TEST(CaseTest, UpperAndLowerFollowTheAnsiCodePage) {
  // The bytes 0xFF, 0x9A, 0x9C and 0x9E take the special cases of the mapping: their partners are
  // not found by subtracting 0x20 from the character.
  std::string text = "abc \xE4\xF6\xFC \xFF\x9A\x9C\x9E \xDF\xB5 xyz";
  EXPECT_EQ(CharUpperBuffA(text.data(), static_cast<DWORD>(text.size())), text.size());
  EXPECT_EQ(text, "ABC \xC4\xD6\xDC \x9F\x8A\x8C\x8E \xDF\xB5 XYZ");  // ß and µ have no upper case here
  // Lowering gives back the starting text, which shows that the two mappings are inverse for these
  // letters.
  CharLowerBuffA(text.data(), static_cast<DWORD>(text.size()));
  EXPECT_EQ(text, "abc \xE4\xF6\xFC \xFF\x9A\x9C\x9E \xDF\xB5 xyz");
  EXPECT_EQ(CharUpperBuffA(nullptr, 5), 0u);

  char out[16] = {};
  // Four letters and the terminator make 5, because a source length of -1 includes the terminator.
  EXPECT_EQ(LCMapStringA(LOCALE_USER_DEFAULT, LCMAP_UPPERCASE, "gr\xFC\xDF", -1, out, sizeof(out)), 5);
  EXPECT_STREQ(out, "GR\xDC\xDF");
  // An explicit length adds no terminator, so the answer is 3; the null destination is allowed
  // because its size is 0.
  EXPECT_EQ(LCMapStringA(LOCALE_USER_DEFAULT, LCMAP_LOWERCASE, "ABC", 3, nullptr, 0), 3);
  // Six bytes are needed and the call offers 3, although the array itself is larger.
  EXPECT_EQ(LCMapStringA(LOCALE_USER_DEFAULT, LCMAP_LOWERCASE, "ABCDEF", 6, out, 3), 0);
  EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
  EXPECT_EQ(LCMapStringA(LOCALE_USER_DEFAULT, LCMAP_LOWERCASE | LCMAP_UPPERCASE, "A", 1, out, 3), 0);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_FLAGS);
  EXPECT_EQ(LCMapStringA(LOCALE_USER_DEFAULT, LCMAP_LOWERCASE, nullptr, 1, out, 3), 0);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

struct CompareCase {
  const char* a;
  const char* b;
  DWORD flags;
  int expected;
};

class CompareTest : public testing::TestWithParam<CompareCase> {};

// Swapping the arguments must turn 1 into 3 and leave 2 as it is, hence the expected value of 4
// minus the first one.
TEST_P(CompareTest, OrdersAsAWordSort) {
  const CompareCase& c = GetParam();
  EXPECT_EQ(CompareStringA(LOCALE_USER_DEFAULT, c.flags, c.a, -1, c.b, -1), c.expected)
      << c.a << " / " << c.b;
  // The order is the same the other way round.
  EXPECT_EQ(CompareStringA(LOCALE_USER_DEFAULT, c.flags, c.b, -1, c.a, -1), 4 - c.expected);
}

// Some cases traced: "co-op" precedes "cop" because the hyphen is set aside and the third letters
// weigh 2056 and 2060. Under SORT_STRINGSORT the hyphen is an element of weight 46, below the 'o'
// it meets in "coop". The sharp s gives two 's' elements, but with secondary 1, so it equals "ss"
// only when accents are ignored.
INSTANTIATE_TEST_SUITE_P(
    Cases, CompareTest,
    testing::Values(CompareCase{"abc", "abc", 0, CSTR_EQUAL}, CompareCase{"abc", "ABD", 0, CSTR_LESS_THAN},
                    CompareCase{"abc", "ABC", 0, CSTR_LESS_THAN},  // lower before upper
                    CompareCase{"abc", "ABC", NORM_IGNORECASE, CSTR_EQUAL},
                    CompareCase{"ab", "abc", 0, CSTR_LESS_THAN},
                    CompareCase{"\xE4pfel", "apfel", 0, CSTR_GREATER_THAN},  // Äpfel after apfel, by accent
                    CompareCase{"\xE4pfel", "bar", 0, CSTR_LESS_THAN},       // but before b
                    CompareCase{"\xE4pfel", "apfel", NORM_IGNORENONSPACE, CSTR_EQUAL},
                    CompareCase{"stra\xDF"
                                "e",
                                "strasse", NORM_IGNORENONSPACE, CSTR_EQUAL},
                    CompareCase{"co-op", "coop", 0, CSTR_GREATER_THAN},  // the hyphen counts last
                    CompareCase{"co-op", "cop", 0, CSTR_LESS_THAN},
                    CompareCase{"co-op", "coop", SORT_STRINGSORT, CSTR_LESS_THAN},  // '-' before letters
                    CompareCase{"a.b", "ab", NORM_IGNORESYMBOLS, CSTR_EQUAL},
                    CompareCase{"9", "a", 0, CSTR_LESS_THAN}, CompareCase{"!", "0", 0, CSTR_LESS_THAN}));

TEST(CompareTest, BadArgumentsFail) {
  EXPECT_EQ(CompareStringA(0, 0, nullptr, -1, "a", -1), 0);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  // Only -1 stands for a terminated text; other negative lengths are refused.
  EXPECT_EQ(CompareStringA(0, 0, "a", -2, "a", -1), 0);
  EXPECT_EQ(CompareStringA(0, 0x80000000, "a", -1, "a", -1), 0);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_FLAGS);
  // An explicit length compares only that part.
  EXPECT_EQ(CompareStringA(0, 0, "abcdef", 3, "abc", -1), CSTR_EQUAL);
}

TEST(StringTypeTest, ClassifiesAnsiCharacters) {
  const char text[] = "aZ5 ,\xE9\xA0\x80\x01";
  WORD types[sizeof(text)] = {};
  // The size less one leaves out the terminator, so nine characters are classified and the last
  // entry of the array stays unused.
  ASSERT_TRUE(GetStringTypeA(LOCALE_USER_DEFAULT, CT_CTYPE1, text, sizeof(text) - 1, types));
  EXPECT_EQ(types[0], C1_ALPHA | C1_LOWER | C1_XDIGIT | C1_DEFINED);
  // 'Z' has no C1_XDIGIT, unlike the 'a' before it: hexadecimal letters end at 'F'.
  EXPECT_EQ(types[1], C1_ALPHA | C1_UPPER | C1_DEFINED);
  EXPECT_EQ(types[2], C1_DIGIT | C1_XDIGIT | C1_DEFINED);
  EXPECT_EQ(types[3], C1_SPACE | C1_BLANK | C1_DEFINED);
  EXPECT_EQ(types[4], C1_PUNCT | C1_DEFINED);
  EXPECT_EQ(types[5], C1_ALPHA | C1_LOWER | C1_DEFINED);  // é
  EXPECT_EQ(types[6], C1_SPACE | C1_BLANK | C1_DEFINED);  // no-break space
  // Neither letter, digit, space nor control character, so it falls to the remaining class,
  // punctuation.
  EXPECT_EQ(types[7], C1_PUNCT | C1_DEFINED);             // euro sign
  EXPECT_EQ(types[8], C1_CNTRL | C1_DEFINED);
  EXPECT_FALSE(GetStringTypeA(0, 2, text, 1, types));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_FLAGS);
  EXPECT_FALSE(GetStringTypeA(0, CT_CTYPE1, nullptr, 1, types));
}

TEST(CrtTextTest, CaseInsensitiveCompareFoldsAsciiOnly) {
  EXPECT_EQ(_stricmp("Hello", "hELLO"), 0);
  EXPECT_LT(_stricmp("abc", "ABD"), 0);
  EXPECT_GT(_stricmp("b", "A"), 0);
  EXPECT_LT(_stricmp("a", "ab"), 0);
  EXPECT_NE(_stricmp("\xE4", "\xC4"), 0);  // the C locale folds ASCII only
  // '_' is 0x5F, between 'Z' at 0x5A and 'a' at 0x61. Folding to upper case would compare it with
  // 0x41 and reverse the sign.
  EXPECT_LT(_stricmp("_", "a"), 0);        // folded to lower case before comparing
  // The fourth characters differ, but the count of 3 stops before them.
  EXPECT_EQ(_strnicmp("abcX", "ABCy", 3), 0);
  EXPECT_EQ(_stricmp(nullptr, "a"), _NLSCMPERROR);
  EXPECT_EQ(lstrlenA(nullptr), 0);
  EXPECT_EQ(lstrlenA("abc"), 3);
}

TEST(WideTest, Utf8AndAnsiRoundTrip) {
  const char utf8[] =
      "Gr\xC3\xBC\xC3\x9F"
      "e \xE2\x82\xAC \xF0\x9F\x8E\xA4";  // Grüße € 🎤
  // A destination size of 0 asks for the length first; the buffer is then allocated to fit
  // exactly.
  const int n = MultiByteToWideChar(CP_UTF8, 0, utf8, -1, nullptr, 0);
  ASSERT_EQ(n, 11);  // the microphone takes two units, the terminator one
  std::u16string wide(static_cast<std::size_t>(n), u'\0');
  ASSERT_EQ(MultiByteToWideChar(CP_UTF8, 0, utf8, -1, wide.data(), n), n);
  // The terminator is appended by hand because it was converted too and is part of the 11 units.
  EXPECT_EQ(wide, std::u16string(u"Grüße € 🎤") + u'\0');

  char back[32];
  // The answer counts the terminator, as sizeof does for the literal: 17 bytes.
  ASSERT_EQ(WideCharToMultiByte(CP_UTF8, 0, wide.data(), -1, back, sizeof(back), nullptr, nullptr),
            static_cast<int>(sizeof(utf8)));
  EXPECT_STREQ(back, utf8);

  BOOL used_default = FALSE;
  // Again 11, since a single-byte page writes one byte for each UTF-16 unit. The microphone is two
  // surrogates and therefore becomes two question marks.
  ASSERT_EQ(WideCharToMultiByte(CP_ACP, 0, wide.data(), -1, back, sizeof(back), nullptr, &used_default), 11);
  EXPECT_STREQ(back,
               "Gr\xFC\xDF"
               "e \x80 ??");
  EXPECT_TRUE(used_default);
  const char star = '*';
  WideCharToMultiByte(CP_ACP, 0, wide.data(), -1, back, sizeof(back), &star, nullptr);
  EXPECT_STREQ(back,
               "Gr\xFC\xDF"
               "e \x80 **");

  char16_t from_ansi[8];
  // With an explicit length of 2 exactly two units are written and no terminator follows, so they
  // are checked one by one.
  ASSERT_EQ(MultiByteToWideChar(CP_ACP, 0, "\x80\x81", 2, from_ansi, 8), 2);
  EXPECT_EQ(from_ansi[0], u'€');
  EXPECT_EQ(from_ansi[1], u'\u0081');  // a gap of 1252 stands for its control character
}

TEST(WideTest, InvalidInputAndBuffersFailAsOnWindows) {
  const char bad_utf8[] = "a\xC3(b\xED\xA0\x80";  // a cut sequence and an encoded surrogate
  char16_t wide[16];
  const int n = MultiByteToWideChar(CP_UTF8, 0, bad_utf8, -1, wide, 16);
  // How many replacement characters the bad sequences yield is left open; only the first is
  // checked, right after the 'a'.
  ASSERT_GT(n, 0);
  EXPECT_EQ(wide[1], u'\uFFFD');
  EXPECT_EQ(MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, bad_utf8, -1, wide, 16), 0);
  EXPECT_EQ(GetLastError(), ERROR_NO_UNICODE_TRANSLATION);

  // 0xD800 is the first half of a pair, but 'b' follows, so it is unpaired.
  const char16_t lone[] = {u'a', 0xD800, u'b', 0};
  char out[16];
  EXPECT_EQ(WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, lone, -1, out, 16, nullptr, nullptr), 0);
  EXPECT_EQ(GetLastError(), ERROR_NO_UNICODE_TRANSLATION);
  // One byte for 'a', three for U+FFFD, one for 'b' and one for the terminator.
  EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, lone, -1, out, 16, nullptr, nullptr), 6);
  EXPECT_STREQ(out,
               "a\xEF\xBF\xBD"
               "b");

  struct Case {
    std::function<int()> call;
    DWORD error;
  };
  BOOL used = FALSE;
  // The lambdas refer to the local buffers and run in the loop below. "abc" with its terminator
  // needs 4 places, so a size of 2 is too small. MB_PRECOMPOSED is accepted for the single-byte
  // pages but not for UTF-8.
  const Case cases[] = {
      {[&] { return MultiByteToWideChar(CP_UTF8, 0, "abc", -1, wide, 2); }, ERROR_INSUFFICIENT_BUFFER},
      {[&] { return MultiByteToWideChar(CP_UTF8, 0, nullptr, -1, wide, 2); }, ERROR_INVALID_PARAMETER},
      {[&] { return MultiByteToWideChar(CP_UTF8, 0, "abc", 0, wide, 2); }, ERROR_INVALID_PARAMETER},
      {[&] { return MultiByteToWideChar(37, 0, "abc", -1, wide, 16); }, ERROR_INVALID_PARAMETER},
      {[&] { return MultiByteToWideChar(CP_UTF8, MB_PRECOMPOSED, "abc", -1, wide, 16); },
       ERROR_INVALID_FLAGS},
      {[&] { return WideCharToMultiByte(CP_UTF8, 0, u"abc", -1, out, 16, nullptr, &used); },
       ERROR_INVALID_PARAMETER},
      {[&] { return WideCharToMultiByte(CP_ACP, 0, u"abc", -1, out, 2, nullptr, nullptr); },
       ERROR_INSUFFICIENT_BUFFER},
      {[&] { return WideCharToMultiByte(CP_ACP, 0, u"abc", -1, nullptr, 2, nullptr, nullptr); },
       ERROR_INVALID_PARAMETER},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    // Reset before each case, so an error left by the previous one cannot satisfy the check.
    SetLastError(0);
    EXPECT_EQ(cases[i].call(), 0) << i;
    EXPECT_EQ(GetLastError(), cases[i].error) << i;
  }
}

}  // namespace
