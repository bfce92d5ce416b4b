/*
 * Runs the enumerator to its end and compares the collected strings, their order and their number
 * with known lists. It covers both modes, growing sizes and inputs that yield nothing.
 */
#include "signal/srprep/combination.h"

#include <gtest/gtest.h>

#include <vector>

namespace SRPREP {
namespace {

using Strings = std::vector<std::vector<int>>;

// Collects strings until the enumerator reports its end, so c must be initialised beforehand and
// is exhausted afterwards.
Strings All(CCombination& c, bool growing) {
  Strings out;
  while (growing ? c.NextGrowing() : c.Next()) out.push_back(c.Digits());
  return out;
}

TEST(CombinationTest, WithoutRepetitionInLexicographicOrder) {
  CCombination c;
  c.Init(4, 2, false);
  EXPECT_EQ(All(c, false), (Strings{{0, 1}, {0, 2}, {0, 3}, {1, 2}, {1, 3}, {2, 3}}));
  EXPECT_FALSE(c.Next()) << "stays exhausted";
}

TEST(CombinationTest, WithRepetitionEveryDigitString) {
  CCombination c;
  c.Init(4, 2, true);
  const auto all = All(c, false);
  ASSERT_EQ(all.size(), 16u);
  EXPECT_EQ(all.front(), (std::vector<int>{0, 0}));
  // Read as a base 4 number, the string at position 5 is 1 * 4 + 1, hence {1, 1}.
  EXPECT_EQ(all[5], (std::vector<int>{1, 1}));
  EXPECT_EQ(all.back(), (std::vector<int>{3, 3}));
}

TEST(CombinationTest, GrowingFormRunsEverySizeUpToTheLargest) {
  CCombination c;
  c.InitGrowing(3, 3, false);
  // Sizes 1, 2 and 3 contribute 3, 3 and 1 strings.
  EXPECT_EQ(All(c, true), (Strings{{0}, {1}, {2}, {0, 1}, {0, 2}, {1, 2}, {0, 1, 2}}));
}

TEST(CombinationTest, EmptyCasesEnumerateNothing) {
  CCombination c;
  // The count, binomial(3, 4), is 0, so Next stops before it touches a digit.
  c.Init(3, 4, false);  // more digits than symbols
  EXPECT_FALSE(c.Next());
  c.Init(0, 2, true);
  EXPECT_FALSE(c.Next());
  c.Init(3, 0, true);
  EXPECT_FALSE(c.Next());
  c.InitGrowing(2, 0, false);
  EXPECT_FALSE(c.NextGrowing());
}

}  // namespace
}  // namespace SRPREP
