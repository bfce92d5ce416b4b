#include "signal/runtime/snxstring.h"

#include <gtest/gtest.h>

#include <sstream>
#include <stdexcept>

#include "signal/runtime/snxerror.h"
#include "signal/runtime/snxio.h"

namespace {

TEST(Trim, DefaultSetAndOwnSet) {
  std::string text = "\t\n abc \r\n\t";
  EXPECT_EQ(Snx::Trim(text), "abc");
  text = "    ";
  EXPECT_EQ(Snx::Trim(text), "");
  text = "";
  EXPECT_EQ(Snx::Trim(text), "");
  EXPECT_EQ(Snx::Trimmed("xxaxbxx", "x"), "axb");
  EXPECT_EQ(Snx::Trimmed(" a ", ""), " a ");
  EXPECT_EQ(Snx::Trimmed("--a b--", "- "), "a b");
}

TEST(LeftRight, CutAndRange) {
  EXPECT_EQ(Snx::Left(std::string("abcdef"), 2), "ab");
  EXPECT_EQ(Snx::Left(std::string("ab"), 10), "ab");
  EXPECT_EQ(Snx::Right(std::string("abcdef"), 2), "ef");
  EXPECT_EQ(Snx::Right(std::string("abc"), 3), "abc");
  EXPECT_THROW(Snx::Right(std::string("abc"), 4), std::out_of_range);
  std::string text = "abcdef";
  Snx::Left(text, 4, true);
  EXPECT_EQ(text, "abcd");
  Snx::Right(text, 1, true);
  EXPECT_EQ(text, "d");
}

TEST(Tokenize, WithinTheFirstCharacters) {
  std::string result = "old";
  EXPECT_EQ(Snx::Tokenize(result, "key=value", 20, '='), 4u);
  EXPECT_EQ(result, "key");
  EXPECT_EQ(Snx::Tokenize(result, "key=value", 3, '='), 0u);
  EXPECT_EQ(result, "");
  EXPECT_EQ(Snx::Tokenize(result, "key=value", 0, '='), 0u);
  EXPECT_EQ(Snx::Tokenize(result, "=x", 5, '='), 1u);
  EXPECT_EQ(result, "");
  EXPECT_EQ(Snx::Tokenize(result, "ab", 100, '='), 0u) << "stops at the terminator";
  EXPECT_EQ(Snx::Tokenize(result, nullptr, 100, '='), 0u);
}

TEST(FindWord, WholeWordsOnly) {
  const auto& user = Snx::UserLocale();
  struct Case {
    const char* text;
    const char* word;
    std::size_t start;
    long long expected;
  };
  const Case cases[] = {
      {"concat cat", "cat", 0, 7},
      {"cat2", "cat", 0, 0},
      {"(cat)", "cat", 0, 1},
      {"cats", "cat", 0, -1},
      {"cat cat", "cat", 1, 4},
      {"", "cat", 0, -1},
      {"\xE4"
       "cat",
       "cat", 0, -1},
      {"cat", "", 0, -1},
      {"a cat", "cat", 10, -1},
  };
  for (const auto& c : cases) EXPECT_EQ(Snx::FindWord(c.text, c.word, user, c.start), c.expected) << c.text;
  // The classic locale does not take the umlaut for a letter.
  EXPECT_EQ(Snx::FindWord("\xE4"
                          "cat",
                          "cat", Snx::ClassicLocale()),
            1);
}

TEST(ReplaceAll, CountedFromTheLeft) {
  struct Case {
    const char* text;
    const char* what;
    const char* by;
    int max;
    const char* expected;
    int count;
  };
  const Case cases[] = {
      {"banana", "a", "o", 2, "bonona", 2},
      {"banana", "a", "o", 0, "banana", 0},
      {"banana", "a", "o", -1, "banana", 0},
      {"banana", "a", "o", 100, "bonono", 3},
      {"aaaa", "aa", "a", 10, "aa", 2},
      {"abc", "", "x", 10, "abc", 0},
      {"", "a", "x", 10, "", 0},
      {"abab", "ab", "", 10, "", 2},
  };
  for (const auto& c : cases) {
    std::string text = c.text;
    EXPECT_EQ(Snx::ReplaceAll(text, c.what, c.by, c.max), c.count) << c.text;
    EXPECT_EQ(text, c.expected) << c.text;
  }
}

TEST(ReplaceWords, EveryWholeWord) {
  std::string text = "cat concat cat. cat2 cats";
  EXPECT_EQ(Snx::ReplaceWords(text, "cat", "dog", Snx::UserLocale()), 3);
  EXPECT_EQ(text, "dog concat dog. dog2 cats");
  std::string empty;
  EXPECT_EQ(Snx::ReplaceWords(empty, "cat", "dog", Snx::UserLocale()), 0);
}

TEST(Split, PiecesAreSeparatorsPlusOne) {
  std::unique_ptr<std::string[]> pieces;
  ASSERT_EQ(Snx::Split(pieces, "a;;b", ";"), 3);
  EXPECT_EQ(pieces[0], "a");
  EXPECT_EQ(pieces[1], "");
  EXPECT_EQ(pieces[2], "b");
  ASSERT_EQ(Snx::Split(pieces, "a;", ";"), 2);
  EXPECT_EQ(pieces[1], "");
  ASSERT_EQ(Snx::Split(pieces, "x--y", "--"), 2);
  EXPECT_EQ(pieces[1], "y");
  ASSERT_EQ(Snx::Split(pieces, "abc", ";"), 1);
  EXPECT_EQ(pieces[0], "abc");
  EXPECT_EQ(Snx::Split(pieces, "", ";"), 0);
  EXPECT_EQ(pieces, nullptr);
  EXPECT_EQ(Snx::Split(pieces, "abc", ""), 0);
}

TEST(ReadCountedText, OnlyTheExpectedLength) {
  std::stringstream io;
  Snx::Write(io, std::string("hello"));
  std::string text = "old";
  EXPECT_FALSE(Snx::ReadCountedText(io, text, 4));
  EXPECT_EQ(io.tellg(), 4) << "only the length is consumed";
  EXPECT_EQ(text, "old");

  std::istringstream again(io.str());
  EXPECT_TRUE(Snx::ReadCountedText(again, text, 5));
  EXPECT_EQ(text, "hello");

  std::istringstream short_stream(io.str().substr(0, 7));
  EXPECT_THROW(Snx::ReadCountedText(short_stream, text, 5), Snx::Error);
}

}  // namespace
