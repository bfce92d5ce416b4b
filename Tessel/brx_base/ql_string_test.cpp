/*
 * Checks CQlString through its public interface with GoogleTest, comparing results as std::string
 * copies so that length and content are tested together. Tests share one fixture because number
 * format, case sensitivity and minimum capacity are process-wide and would leak from one test into
 * the next. Searching, cutting and conversion are checked mostly at their edges, with tables of
 * cases where one call has many variants. Several tests run as a sequence on one string, so a
 * step's expected value depends on the steps before it.
 */
#include "Tessel/brx_base/ql_string.h"

#include <gtest/gtest.h>

#include "Tessel/brx_base/ql_scalar_value_list.h"

#include <cstring>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Copies by stored length instead of stopping at the first NUL, so a wrong length or an embedded
// NUL shows up in the comparison. A string without storage works too, since its buffer reads as
// the empty text.
std::string Text(const CQlString& s) {
  return std::string(s.GetBuffer(), static_cast<size_t>(s.GetLength()));
}

// The process-wide settings are restored after every test.
class StringTest : public ::testing::Test {
 protected:
  void TearDown() override {
    CQlString::SetNumberFormat("%0.4f");
    CQlString::SetCaseSensitive(true);
    CQlString::SetMinCapacity(15);
  }
};

// Capacity counts the terminator. Each step adds half of the usable room, rounded down, then one
// byte: 15 usable gives 16, 15+7=22 gives 23, 22+11=33 gives 34, and so on to 244 and 245.
TEST_F(StringTest, GrowthFollowsHalfStepsFromTheMinimumCapacity) {
  CQlString s;
  EXPECT_FALSE(s.HasStorage());
  std::vector<int32_t> capacities;
  // 163 characters and the terminator fill 164 bytes exactly, so the 164th append is the one that
  // forces the last step to 245.
  for (int i = 0; i < 164; ++i) {
    s.Append('x');
    if (capacities.empty() || capacities.back() != s.GetCapacity()) capacities.push_back(s.GetCapacity());
  }
  EXPECT_EQ(capacities, (std::vector<int32_t>{16, 23, 34, 50, 74, 110, 164, 245}));
  EXPECT_EQ(s.GetLength(), 164);
  EXPECT_EQ(s.GetBuffer()[164], 0);
}

TEST_F(StringTest, SixteenthCharacterMovesToTwentyThreeBytes) {
  CQlString s;
  for (int i = 0; i < 15; ++i) s += 'a';
  EXPECT_EQ(s.GetCapacity(), 16);
  // Fifteen characters and the terminator already fill the 16 bytes.
  s += 'a';
  EXPECT_EQ(s.GetCapacity(), 23);
}

TEST_F(StringTest, TinyMinimumCapacityStillGrows) {
  // Half of nothing is nothing, so from a minimum of 0 the growth step alone would never make
  // room; the needed length has to win. Six characters take at least 7 bytes.
  CQlString::SetMinCapacity(0);
  CQlString s;
  s = "abcdef";
  EXPECT_EQ(Text(s), "abcdef");
  EXPECT_GT(s.GetCapacity(), 6);
}

struct AssignCase {
  const char* name;
  const char* source;
  int32_t start;
  int32_t count;
  const char* expected;
};

// Joins the fixture with the parameter interface, so the settings are also restored after each
// table case.
class AssignTest : public StringTest, public ::testing::WithParamInterface<AssignCase> {};

TEST_P(AssignTest, TakesTheClampedPart) {
  const AssignCase& c = GetParam();
  // The earlier text tells two outcomes apart: an assignment that changes nothing leaves "before",
  // one that empties leaves "".
  CQlString s("before");
  s.Assign(c.source, c.start, c.count);
  EXPECT_EQ(Text(s), c.expected);
  EXPECT_TRUE(s.HasStorage());
}

// Start 5 in a five-character source is still inside and gives the empty text; 6 is beyond it and
// leaves the target alone. Start -3 becomes 0 without shortening the count, hence "he".
INSTANTIATE_TEST_SUITE_P(Cases, AssignTest,
                         ::testing::Values(AssignCase{"whole", "hello", 0, CQlString::kAll, "hello"},
                                           AssignCase{"middle", "hello", 1, 3, "ell"},
                                           AssignCase{"countPastEnd", "hello", 3, 100, "lo"},
                                           AssignCase{"startAtEnd", "hello", 5, 2, ""},
                                           AssignCase{"startPastEnd", "hello", 6, 2, "before"},
                                           AssignCase{"negativeCount", "hello", 0, -1, ""},
                                           AssignCase{"nullSource", nullptr, 0, 3, ""},
                                           AssignCase{"negativeStart", "hello", -3, 2, "he"}),
                         [](const ::testing::TestParamInfo<AssignCase>& p) {
                           // GoogleTest builds the test name from this, so case names must be
                           // unique and free of spaces and punctuation.
                           return std::string(p.param.name);
                         });

TEST_F(StringTest, NegativeCountKeepsStorage) {
  CQlString s("hello");
  const int32_t capacity = s.GetCapacity();
  s.Assign("x", 0, -1);
  EXPECT_EQ(s.GetLength(), 0);
  EXPECT_EQ(s.GetCapacity(), capacity);
}

TEST_F(StringTest, AssignAndAppendOwnText) {
  CQlString s("abcdefghijklmnop");
  // Source and target share one buffer here, so the copy has to cope with overlap, and an append
  // that grows must not lose its source. The five characters double to ten, then to twenty.
  s.Assign(s.GetBuffer(), 2, 5);
  EXPECT_EQ(Text(s), "cdefg");
  s.Append(s);
  s.Append(s.GetBuffer());
  EXPECT_EQ(Text(s), "cdefgcdefgcdefgcdefg");
}

TEST_F(StringTest, NumberFormatIsProcessWide) {
  EXPECT_EQ(Text(CQlString(3.14159, "")), "3.1416");
  // This format stays in force for the lines below: the empty format and the plain assignment of a
  // double both render with one decimal.
  EXPECT_EQ(Text(CQlString(2.5, "%0.1f")), "2.5");
  // 1.25 is exact in binary, so this is a true tie, and it rounds to the even digit.
  EXPECT_EQ(Text(CQlString(1.25, "")), "1.2");
  CQlString s;
  s = 7.0;
  EXPECT_EQ(Text(s), "7.0");
}

TEST_F(StringTest, HugeNumbersAreRenderedWhole) {
  CQlString s(1e300, "");
  // 301 digits before the point, then the point and four decimals from "%0.4f".
  EXPECT_EQ(s.GetLength(), 301 + 5);
  EXPECT_EQ(std::strtod(s.GetBuffer(), nullptr), 1e300);
  CQlString wide(1.0, "%60.2f");
  EXPECT_EQ(wide.GetLength(), 60);
}

TEST_F(StringTest, FormatsThatAreNotOneFloatingConversionAreIgnored) {
  // Rendering supplies a single double. "%s" and "%n" would take it for a pointer, while "%*f" and
  // "%f%f" would read an argument that was not passed.
  for (const char* bad : {"%s", "%d", "%f%f", "%*f", "%n", "plain", "%"}) {
    CQlString::SetNumberFormat(bad);
    EXPECT_EQ(Text(CQlString::GetNumberFormat()), "%0.4f") << bad;
  }
  // "%%" prints a percent sign and consumes no argument, so only "%e" counts as a conversion.
  CQlString::SetNumberFormat("%% %e");
  EXPECT_EQ(Text(CQlString::GetNumberFormat()), "%% %e");
}

TEST_F(StringTest, FormatCutsAt32767) {
  std::string big(40000, 'z');
  CQlString s;
  s.Format("%s", big.c_str());
  EXPECT_EQ(s.GetLength(), 32767);
  s.Format("%s", "");
  EXPECT_EQ(s.GetLength(), 0);
  EXPECT_EQ(Text(s.Format("%d-%s", 5, "x")), "5-x");
}

TEST_F(StringTest, IntegersRenderInDecimal) {
  EXPECT_EQ(Text(CQlString(static_cast<short>(-5))), "-5");
  // The largest 32-bit and 64-bit unsigned values would come out as -1 if they passed through a
  // signed type.
  EXPECT_EQ(Text(CQlString(4294967295u)), "4294967295");
  EXPECT_EQ(Text(CQlString(-9000000000LL)), "-9000000000");
  EXPECT_EQ(Text(CQlString(18446744073709551615ULL)), "18446744073709551615");
  CQlString s("n=");
  // An int is appended as its decimal digits, not as the character with that code.
  s += 12;
  s += static_cast<unsigned short>(7);
  EXPECT_EQ(Text(s), "n=127");
}

TEST_F(StringTest, StorageLessStringComparesAsEmpty) {
  CQlString none;
  CQlString empty("");
  ASSERT_TRUE(empty.HasStorage());
  EXPECT_TRUE(none == "");
  EXPECT_TRUE(none == static_cast<const char*>(nullptr));
  EXPECT_TRUE(none == empty);
  // Unlike the equality operators, Compare tells the two kinds of empty apart: no storage sorts
  // before an empty text with storage, and two strings without storage are equal.
  EXPECT_LT(none.Compare(empty, true), 0);
  EXPECT_GT(empty.Compare(none, true), 0);
  EXPECT_EQ(none.Compare(CQlString(), true), 0);
  EXPECT_STREQ(none.GetBuffer(), "");
  EXPECT_STREQ(none.GetPointer(3), "");
}

struct CompareCase {
  const char* a;
  const char* b;
  bool caseSensitive;
  int expected;
};

TEST_F(StringTest, CompareMatrix) {
  // Results must be exactly -1, 0 or 1, not just of the right sign. Upper case sorts before lower
  // case when case counts, and a prefix sorts before the longer text.
  const CompareCase cases[] = {
      {"abc", "abc", true, 0},  {"abc", "abd", true, -1}, {"abd", "abc", true, 1}, {"ABC", "abc", true, -1},
      {"ABC", "abc", false, 0}, {"ab", "abc", true, -1},  {"abc", "ab", false, 1}, {"", "a", true, -1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CQlString(c.a).Compare(CQlString(c.b), c.caseSensitive), c.expected) << c.a << " " << c.b;
  }
}

TEST_F(StringTest, OperatorsFollowTheCompareFunction) {
  CQlString upper("ABC");
  EXPECT_FALSE(upper == "abc");
  EXPECT_TRUE(upper < "abc");
  // The setting takes effect on strings that already exist. With case ignored "ab" is a prefix of
  // "ABC", so the last comparison holds; byte-wise it would not.
  CQlString::SetCaseSensitive(false);
  EXPECT_TRUE(upper == "abc");
  EXPECT_TRUE("abc" == upper);
  EXPECT_TRUE(upper <= CQlString("abc"));
  EXPECT_FALSE(upper != "aBc");
  EXPECT_TRUE(upper > "ab");
}

struct TrimCase {
  const char* text;
  int32_t mode;
  char c;
  const char* expected;
};

TEST_F(StringTest, TrimTable) {
  // White space covers tab, carriage return, line feed, vertical tab and form feed as well as the
  // blank. A text of blanks alone becomes empty in every mode.
  const TrimCase cases[] = {
      {"  ab  ", 0, 0, "ab  "},
      {"  ab  ", 1, 0, "ab"},
      {"  ab  ", 2, 0, "  ab"},
      {"   ", 1, 0, ""},
      {"\t\r\nab\v\f", 1, 0, "ab"},
      {"xxabxx", 1, 'x', "ab"},
      {"xxabxx", 2, 'x', "xxab"},
      {"ab", 1, 0, "ab"},
      {"", 1, 0, ""},
      {"   ", 0, 0, ""},
      {"   ", 2, 0, ""},
  };
  for (const auto& c : cases) {
    CQlString s(c.text);
    s.Trim(c.mode, c.c);
    EXPECT_EQ(Text(s), c.expected) << "'" << c.text << "' mode " << c.mode;
  }
  EXPECT_EQ(Text(CQlString::Trim(" a ", 1)), "a");
}

struct JustifyCase {
  const char* text;
  int32_t mode;
  int32_t width;
  int32_t flags;
  const char* expected;
};

TEST_F(StringTest, JustifyTable) {
  // Centring "abc" in 10 leaves 7 blanks, 3 before and 4 after, so the odd one goes right. Cutting
  // "abcdef" to 4 from the centre drops one character at each end. Without flag 1 a longer text
  // stays whole, and an unknown mode such as 7 changes nothing.
  const JustifyCase cases[] = {
      {"abc", 1, 10, 0, "   abc    "}, {"abc", 0, 5, 0, "abc  "},   {"abc", 2, 5, 0, "  abc"},
      {"abcdef", 1, 4, 1, "bcde"},     {"abcdef", 0, 4, 1, "abcd"}, {"abcdef", 2, 4, 1, "cdef"},
      {"abcdef", 1, 4, 0, "abcdef"},   {"  ab  ", 0, 4, 2, "ab  "}, {"abc", 7, 10, 0, "abc"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Text(CQlString::Justify(c.text, c.mode, c.width, c.flags)), c.expected) << c.text;
  }
}

TEST_F(StringTest, ReplaceAll) {
  CQlString s("aXbXc");
  EXPECT_EQ(s.ReplaceAll("X", "YY", 0), 2);
  EXPECT_EQ(Text(s), "aYYbYYc");
  CQlString t("aXbXc");
  EXPECT_EQ(t.ReplaceAll("X", "YY", 1), 1);
  EXPECT_EQ(Text(t), "aYYbXc");
  CQlString grow("aa");
  // The replacement contains the search text. The scan must go on behind what it inserted,
  // otherwise it would never end; only the two original matches count.
  EXPECT_EQ(grow.ReplaceAll("a", "aa", 0), 2);
  EXPECT_EQ(Text(grow), "aaaa");
  CQlString shrink("abcabc");
  EXPECT_EQ(CQlString::ReplaceAll(shrink, "bc", "", 0), 2);
  EXPECT_EQ(Text(shrink), "aa");
}

TEST_F(StringTest, ReplaceAllWithEmptySearchReplacesNothing) {
  CQlString s("abc");
  EXPECT_EQ(s.ReplaceAll("", "x", 0), 0);
  EXPECT_EQ(Text(s), "abc");
}

struct SplitCase {
  const char* text;
  const char* separator;
  std::vector<std::string> pieces;
};

TEST_F(StringTest, SplitTable) {
  // Matches are taken from the left without overlap, so "a---b" leaves "-b". A separator at either
  // end yields an empty piece, but a text without the separator yields no pieces at all, not one
  // whole piece.
  const SplitCase cases[] = {
      {"a,b,,c", ",", {"a", "b", "", "c"}},
      {"a,b,", ",", {"a", "b", ""}},
      {",a", ",", {"", "a"}},
      {"a--b", "--", {"a", "b"}},
      {"a---b", "--", {"a", "-b"}},
      {"abc", ",", {}},
      {"abc", "", {}},
      {"", ",", {}},
  };
  for (const auto& c : cases) {
    CQlString* raw = nullptr;
    int32_t n = CQlString(c.text).Split(&raw, CQlString(c.separator));
    // Takes ownership before the assertion below, which leaves the test on failure and would
    // otherwise leak the array.
    std::unique_ptr<CQlString[]> pieces(raw);
    ASSERT_EQ(n, static_cast<int32_t>(c.pieces.size())) << c.text;
    if (n == 0) {
      EXPECT_EQ(raw, nullptr);
    }
    for (int32_t i = 0; i < n; ++i) EXPECT_EQ(Text(pieces[i]), c.pieces[i]) << c.text << " piece " << i;
  }
}

TEST_F(StringTest, SearchingEdges) {
  CQlString s("abcabc");
  EXPECT_EQ(s.Find("abc"), 0);
  EXPECT_EQ(s.Find(""), 0);
  EXPECT_EQ(s.Find("x"), -1);
  EXPECT_EQ(CQlString().Find("a"), -1);
  // The search begins one character after the given position, so the match at 0 itself is skipped.
  EXPECT_EQ(s.FindNext("abc", 0), 3);
  EXPECT_EQ(s.FindNext("abc", 3), -1);
  EXPECT_EQ(s.FindNext("abc", -1), -1);
  EXPECT_EQ(s.FindNext("abc", -7), -1);
  EXPECT_EQ(s.FindNext("abc", 6), -1);
  EXPECT_EQ(s.ReverseFind("abc"), 3);
  EXPECT_EQ(s.ReverseFind(""), 6);
  // The match at 3 covers indexes 3 to 5 and does not fit in front of position 5, so the one at 0
  // is found.
  EXPECT_EQ(s.ReverseFind("abc", 5), 0);
  EXPECT_EQ(s.ReverseFind("abc", -1), -1);
  EXPECT_EQ(s.ReverseFind("abcabcabc"), -1);
}

TEST_F(StringTest, CuttingAndEditing) {
  CQlString s("hello world");
  s.Left(5);
  EXPECT_EQ(Text(s), "hello");
  s.Right(3);
  EXPECT_EQ(Text(s), "llo");
  s.Right(10);
  EXPECT_EQ(Text(s), "llo");
  CQlString m("abcdef");
  // The const reference selects the Mid that returns a copy; on a non-const string the same call
  // cuts in place and returns nothing.
  const CQlString& cm = m;
  EXPECT_EQ(Text(cm.Mid(2, 2)), "cd");
  m.Delete(1, 2);
  EXPECT_EQ(Text(m), "adef");
  // A count of 0 removes everything from the start position on, here "ef".
  m.Delete(2, 0);
  EXPECT_EQ(Text(m), "ad");
  m.Delete(5, 1);
  m.Delete(-1, 1);
  EXPECT_EQ(Text(m), "ad");
  m.Insert(1, "XYZ");
  EXPECT_EQ(Text(m), "aXYZd");
  // Position 9 is past the five characters, so nothing is inserted; position 5 equals the length
  // and appends.
  m.Insert(9, "no");
  m.Insert(5, "!");
  EXPECT_EQ(Text(m), "aXYZd!");
  m.Replace(1, 3, "-");
  EXPECT_EQ(Text(m), "a-d!");
}

TEST_F(StringTest, Tokenize) {
  CQlString s;
  // Returns the index just behind the delimiter, where the next call can go on. Without a
  // delimiter inside the limit it returns 0 and empties the string; in "abc:d" the colon is at
  // index 3, outside a limit of 3.
  EXPECT_EQ(s.Tokenize("D:\\data", 6, ':'), 2);
  EXPECT_EQ(Text(s), "D");
  EXPECT_EQ(s.Tokenize("abc", 3, ':'), 0);
  EXPECT_EQ(s.GetLength(), 0);
  EXPECT_EQ(s.Tokenize("abc:d", 3, ':'), 0);
}

TEST_F(StringTest, Repetition) {
  CQlString ab("ab");
  // The binary operator with 0 still gives the text once, whereas the compound form below empties
  // the string.
  EXPECT_EQ(Text(ab * 0), "ab");
  EXPECT_EQ(Text(3 * ab), "ababab");
  CQlString r("xy");
  r *= 3;
  EXPECT_EQ(Text(r), "xyxyxy");
  r *= 0;
  EXPECT_EQ(r.GetLength(), 0);
}

TEST_F(StringTest, ReserveAndFreeExtra) {
  CQlString s("abc");
  // Reserve returns 0 when the present room is enough, otherwise the new room in characters.
  // Capacity is one more for the terminator: 41 for 40, and 4 after trimming to "abc".
  EXPECT_EQ(s.Reserve(2), 0);
  EXPECT_EQ(s.Reserve(40), 40);
  EXPECT_EQ(s.GetCapacity(), 41);
  EXPECT_EQ(s.FreeExtra(), 3);
  EXPECT_EQ(s.GetCapacity(), 4);
  EXPECT_EQ(s.FreeExtra(), 3);
  s.SetBuffer("xyz12", 5);
  EXPECT_EQ(s.GetCapacity(), 6);
  EXPECT_EQ(Text(s), "xyz12");
}

TEST_F(StringTest, GetAtClampsToTheTerminator) {
  CQlString s("abc");
  EXPECT_EQ(s.GetAt(1), 'b');
  EXPECT_EQ(s.GetAt(10), 0);
  EXPECT_EQ(s.GetAt(-2), 'a');
  CQlString none;
  EXPECT_EQ(none.GetAt(0), 0);
}

TEST_F(StringTest, CaseMapping) {
  // In the Western Windows code page C4 and E4 are the capital and small a-umlaut, so the mapping
  // has to reach beyond ASCII.
  CQlString s("Hello \xc4rger");
  s.MakeUpper();
  EXPECT_EQ(Text(s), "HELLO \xc4RGER");
  s.MakeLower();
  EXPECT_EQ(Text(s), "hello \xe4rger");
  CQlString r("abcdef");
  // The bounds become 1 and 4, both included.
  r.MakeUpper(4, 1);
  EXPECT_EQ(Text(r), "aBCDEf");
  r.MakeUpper(-3, 99);
  EXPECT_EQ(Text(r), "ABCDEF");
  r.MakeLower(5, 9);
  EXPECT_EQ(Text(r), "ABCDEf");
  CQlString none;
  none.MakeUpper(0, 3);
  EXPECT_FALSE(none.HasStorage());
  EXPECT_EQ(Text(CQlString::ToLower(CQlString("AB"))), "ab");
}

TEST_F(StringTest, LanguageForms) {
  const Snx::ProductLanguageId german = Snx::PROD_ID_LNG_GER;
  CQlString a("apple");
  // Linguistic order, not byte order: 'a' (97) is greater than 'B' (66), yet "apple" comes first.
  EXPECT_EQ(a.Collate(CQlString("Banana"), german, 1), -1);
  EXPECT_EQ(a.Collate(CQlString("APPLE"), german, 0), 0);
  EXPECT_NE(a.Collate(CQlString("APPLE"), german, 1), 0);
  EXPECT_EQ(CQlString::Collate("b", "a", german, 1), 1);

  // The literal is split because a hex escape takes every hex digit that follows, and 'e' would be
  // read as part of it.
  CQlString s(
      "stra\xdf"
      "e \xc4pfel");
  EXPECT_TRUE(s.MakeUpper(german, 0, -1));
  // DF, the sharp s, has no single-byte capital and stays as it is.
  EXPECT_EQ(Text(s),
            "STRA\xdf"
            "E \xc4PFEL");
  EXPECT_TRUE(s.MakeLower(german, 7, 8));
  EXPECT_EQ(Text(s),
            "STRA\xdf"
            "E \xe4pFEL");
  // The language forms refuse a range that is out of bounds or reversed, where the plain forms
  // clamp or swap it.
  EXPECT_FALSE(s.MakeLower(german, 3, 99));
  EXPECT_FALSE(s.MakeLower(german, -1, 2));
  EXPECT_FALSE(s.MakeLower(german, 4, 2));
  CQlString empty;
  EXPECT_TRUE(empty.MakeUpper(german, 5, 9));

  CQlChunkScalarValueList<uint32_t> letters(0, 4);
  CQlChunkScalarValueList<uint32_t> digits(0, 4);
  CQlChunkScalarValueList<uint32_t> punctuation(0, 4);
  uint32_t stale = 99;
  letters.Append(&stale, 1);
  // Position 3 is the a-umlaut, which counts as a letter; the blank at 4 lands in no list. The
  // stale 99 must be gone.
  EXPECT_TRUE(CQlString("a1,\xe4 ").ClassifyCharacters(german, letters, digits, punctuation));
  ASSERT_EQ(letters.GetCount(), 2u);
  EXPECT_EQ(letters.GetAt(0), 0u);
  EXPECT_EQ(letters.GetAt(1), 3u);
  ASSERT_EQ(digits.GetCount(), 1u);
  EXPECT_EQ(digits.GetAt(0), 1u);
  ASSERT_EQ(punctuation.GetCount(), 1u);
  EXPECT_EQ(punctuation.GetAt(0), 2u);
}

TEST_F(StringTest, Numbers) {
  int32_t i = 0;
  EXPECT_EQ(CQlString("12abc").ToInt(i), 12);
  int32_t l = 0;
  // A value too large for 32 bits stops at the maximum instead of wrapping.
  EXPECT_EQ(CQlString("99999999999").ToLong(l), 2147483647);
  double d = 0;
  EXPECT_DOUBLE_EQ(CQlString("2.5e1").ToDouble(d), 25.0);
}

TEST_F(StringTest, DuplicateAndStdString) {
  char* copy = nullptr;
  CQlString("abc").Duplicate(&copy);
  std::unique_ptr<char[]> owned(copy);
  EXPECT_STREQ(copy, "abc");
  CQlString embedded(std::string("a\0b", 3));
  EXPECT_EQ(embedded.GetLength(), 3);
}

TEST_F(StringTest, CountedTextRoundTrip) {
  std::stringstream ss;
  ss << CQlString("hello") << CQlString();
  // Four length bytes and five characters, then four zero bytes for the string without storage: 13
  // in all. The size is passed because the literal contains NULs.
  EXPECT_EQ(ss.str(), std::string("\x05\0\0\0hello\0\0\0\0", 13));
  CQlString a;
  CQlString b("x");
  ss >> a >> b;
  EXPECT_EQ(Text(a), "hello");
  EXPECT_EQ(b.GetLength(), 0);
}

TEST_F(StringTest, CountedTextReadKeepsWhatReallyCame) {
  // The length bytes read as 2147483647 in little-endian order, but only three characters follow.
  std::stringstream ss(
      std::string("\xff\xff\xff\x7f"
                  "abc",
                  7));
  CQlString s;
  ss >> s;
  EXPECT_EQ(Text(s), "abc");
  std::stringstream empty;
  // Not even a length can be read, and the "abc" from before must not survive.
  empty >> s;
  EXPECT_EQ(s.GetLength(), 0);
}

}  // namespace
