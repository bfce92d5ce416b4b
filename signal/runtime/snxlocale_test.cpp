#include "signal/runtime/snxlocale.h"

#include <gtest/gtest.h>

#include "signal/runtime/snx_error_test_util.h"
#include "signal/runtime/snxerror.h"

namespace {

using snx_runtime_test::CaughtError;

TEST(Locale, FromLanguageIds) {
  EXPECT_EQ(Snx::GetLocaleName(54), "english-us");
  EXPECT_EQ(Snx::GetLocaleName(76), "german");
  EXPECT_EQ(Snx::GetLocaleName(55), "english-south africa");
  EXPECT_EQ(Snx::GetLocaleName(0), "");
  const Snx::Locale us(54);
  EXPECT_EQ(us.GetLanguageId(), 54u);
  const Snx::Locale user(0);
  EXPECT_EQ(user.GetLanguageId(), 0u);
  EXPECT_EQ(Snx::Locale().GetLanguageId(), 0u);
  EXPECT_EQ(Snx::Locale("german").GetLanguageId(), 0u) << "a name carries no language id";
}

TEST(Locale, UnnamedLanguageIdsAreNotFound) {
  for (int id : {61, 69, 74, 75, 1, 10, 80, -1}) {
    const auto error = CaughtError([&] { Snx::Locale locale(id); });
    EXPECT_EQ(error.Code(), Snx::NOT_FOUND) << id;
    EXPECT_EQ(error.Function(), "GetLocaleName");
  }
  EXPECT_EQ(CaughtError([] { Snx::GetLocaleName(61); }).Message(), "61");
}

TEST(Locale, UnknownNameIsABadParameter) {
  for (const char* name : {"xx-nowhere", "German", "english_us", "en_US.UTF-8", "POSIX"}) {
    const auto error = CaughtError([&] { Snx::Locale locale{std::string(name)}; });
    EXPECT_EQ(error.Code(), Snx::BAD_PARAMETER) << name;
    EXPECT_EQ(error.Function(), "Locale::Locale");
    EXPECT_EQ(error.Message(), name);
  }
  EXPECT_NO_THROW(Snx::Locale("C"));
  EXPECT_NO_THROW(Snx::Locale(""));
  EXPECT_NO_THROW(Snx::Locale("serbian (cyrillic)"));
}

TEST(Locale, NamedLocalesMapWindows1252Letters) {
  const Snx::Locale german("german");
  struct Case {
    unsigned char upper;
    unsigned char lower;
  };
  const Case pairs[] = {{'A', 'a'},   {'Z', 'z'},   {0xC0, 0xE0}, {0xC4, 0xE4}, {0xD6, 0xF6},
                        {0xDE, 0xFE}, {0x8A, 0x9A}, {0x8C, 0x9C}, {0x8E, 0x9E}, {0x9F, 0xFF}};
  for (const auto& p : pairs) {
    const char u = static_cast<char>(p.upper);
    const char l = static_cast<char>(p.lower);
    EXPECT_EQ(Snx::ToLower(u, german), l) << int(p.upper);
    EXPECT_EQ(Snx::ToUpper(l, german), u) << int(p.lower);
    EXPECT_TRUE(Snx::IsAlpha(u, german));
    EXPECT_TRUE(Snx::IsAlpha(l, german));
  }
  // Signs are no letters and keep their case; sharp s has no capital.
  for (int c : {0xD7, 0xF7, 0x31, 0x20, 0xA0, 0x80}) {
    EXPECT_FALSE(Snx::IsAlpha(static_cast<char>(c), german)) << c;
    EXPECT_EQ(Snx::ToUpper(static_cast<char>(c), german), static_cast<char>(c));
  }
  EXPECT_TRUE(Snx::IsAlpha(static_cast<char>(0xDF), german));
  EXPECT_EQ(Snx::ToUpper(static_cast<char>(0xDF), german), static_cast<char>(0xDF));
}

TEST(Locale, ClassicKnowsOnlyAscii) {
  const auto& c = Snx::ClassicLocale();
  EXPECT_TRUE(Snx::IsAlpha('q', c));
  EXPECT_FALSE(Snx::IsAlpha(static_cast<char>(0xC4), c));
  EXPECT_EQ(Snx::ToLower(static_cast<char>(0xC4), c), static_cast<char>(0xC4));
  EXPECT_EQ(Snx::ToLower('Q', c), 'q');
}

TEST(Locale, TextCaseMappingInPlaceAndByRange) {
  const auto& user = Snx::UserLocale();
  std::string text = "Hello World";
  EXPECT_EQ(Snx::ToUpper(text, user), "HELLO WORLD");
  EXPECT_EQ(Snx::ToLower(text, 6, 3, user), "HELLO worLD");
  EXPECT_EQ(Snx::ToLower(text, 10, 100, user), "HELLO worLd");
  EXPECT_EQ(Snx::ToLower(text, 50, 1, user), "HELLO worLd");
}

TEST(Locale, CompareBothModes) {
  const auto& user = Snx::UserLocale();
  struct Case {
    const char* a;
    const char* b;
    int sensitive;
    int insensitive;
  };
  const Case cases[] = {
      {"abc", "ABD", 1, -1}, {"ab", "abc", -1, -1},    {"abc", "ab", 1, 1}, {"", "", 0, 0},
      {"A", "a", -1, 0},     {"a\xE4", "A\xC4", 1, 0}, {"\xE4", "z", 1, 1}, {"", "a", -1, -1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Snx::Compare(std::string(c.a), std::string(c.b), true, user), c.sensitive) << c.a << "/" << c.b;
    EXPECT_EQ(Snx::Compare(std::string(c.a), std::string(c.b), false, user), c.insensitive)
        << c.a << "/" << c.b;
    EXPECT_EQ(Snx::IsEqual(c.a, c.b, false, user), c.insensitive == 0);
  }
  EXPECT_EQ(Snx::Compare(nullptr, "", true, user), 0);
  EXPECT_EQ(Snx::Compare(nullptr, "a", true, user), -1);
  EXPECT_TRUE(Snx::IsEqual(nullptr, nullptr, true, user));
}

TEST(Locale, FromStringUsesTheClassicLocale) {
  double d = -1;
  Snx::FromString("3.5", d);
  EXPECT_EQ(d, 3.5);
  Snx::FromString("  2.25e1x", d);
  EXPECT_EQ(d, 22.5);
  int i = -1;
  Snx::FromString("x12", i);
  EXPECT_EQ(i, 0);
  Snx::FromString("12x", i);
  EXPECT_EQ(i, 12);
  Snx::FromString(" -7", i);
  EXPECT_EQ(i, -7);
  Snx::FromString("", i);
  EXPECT_EQ(i, 0);
  unsigned long ul = 1;
  Snx::FromString("18446744073709551615", ul);
  EXPECT_EQ(ul, 18446744073709551615ul);
  float f = 1;
  Snx::FromString("1,5", f);
  EXPECT_EQ(f, 1.0f) << "a comma is no decimal point";
}

TEST(Locale, ToStringOfCharactersIsNumeric) {
  EXPECT_EQ(Snx::ToString(static_cast<signed char>(65)), "65");
  EXPECT_EQ(Snx::ToString(static_cast<signed char>(-1)), "-1");
  EXPECT_EQ(Snx::ToString(static_cast<unsigned char>(255)), "255");
  EXPECT_EQ(Snx::ToString(static_cast<const char*>(nullptr)), "");
  EXPECT_EQ(Snx::ToString("x y"), "x y");
  EXPECT_EQ(Snx::ToString(std::string("z")), "z");
}

TEST(CodePages, AnsiAndOemBothWays) {
  // Windows-1252 against code page 850: ASCII stays, the umlauts move.
  const std::string ansi = "Az09 \xC4\xD6\xDC\xE4\xF6\xFC\xDF\xE9";
  const std::string oem = "Az09 \x8E\x99\x9A\x84\x94\x81\xE1\x82";
  EXPECT_EQ(Snx::AnsiToOem(ansi), oem);
  EXPECT_EQ(Snx::OemToAnsi(oem), ansi);
  EXPECT_EQ(Snx::AnsiToOem(""), "");
  const std::string with_nul("a\0b", 3);
  EXPECT_EQ(Snx::AnsiToOem(with_nul).size(), 3u) << "the same length";
}

}  // namespace
