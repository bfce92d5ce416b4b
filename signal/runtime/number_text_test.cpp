/*
 * Pins the exact texts of the number conversions: the extremes of the integer types, printf-style
 * formats, and the cut at the given size. The size counts the terminating null, so a text keeps at
 * most size - 1 characters.
 */
#include "signal/runtime/number_text.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

TEST(NumberText, Integers) {
  EXPECT_EQ(IntToString(INT32_MIN), "-2147483648");
  EXPECT_EQ(IntToString(0), "0");
  EXPECT_EQ(IntToString(1234567), "1234567");
  EXPECT_EQ(UIntToString(4294967295u), "4294967295");
  EXPECT_EQ(UInt64ToString(18446744073709551615ull), "18446744073709551615");
}

TEST(NumberText, DoubleByFormat) {
  struct Case {
    double value;
    const char* format;
    std::size_t size;
    const char* expected;
  };
  // With size 4, "123.46" keeps three characters and gives "123". Size 1 has room for the
  // terminator only, and size 0 returns before anything is formatted.
  const Case cases[] = {
      {3.14159, "%4.2f", 40, "3.14"}, {0.5, "%4.2f", 40, "0.50"},   {123.456, "%4.2f", 40, "123.46"},
      {-1.0, "%4.2f", 40, "-1.00"},   {123.456, "%4.2f", 4, "123"}, {1.0, "%4.2f", 1, ""},
      {1.0, "%4.2f", 0, ""},          {2.5, "x=%g;", 40, "x=2.5;"},
  };
  for (const auto& c : cases) EXPECT_EQ(DoubleToString(c.value, c.format, c.size), c.expected) << c.format;
}

TEST(NumberText, IntegerByFormatIsCutAtTheSize) {
  const char* name = "d:\\SRPrep\\Data\\DEBUG_%d.txt";
  EXPECT_EQ(FormatIntToString(1, name, 40), "d:\\SRPrep\\Data\\DEBUG_1.txt");
  // Written as a subtraction because 2147483648 doesn't fit an int, so negating it would not give
  // an int constant.
  EXPECT_EQ(FormatIntToString(-2147483647 - 1, "%d", 40), "-2147483648");
  // Room for size - 1 characters only, however long the text would be.
  EXPECT_EQ(FormatIntToString(123456, "n=%d", 6), "n=123");
  EXPECT_EQ(FormatIntToString(7, "%d", 1), "");
  EXPECT_EQ(FormatIntToString(7, "%d", 0), "");
}

TEST(NumberText, Uint64AsTwoWords) {
  // Both words are 1; the format takes only the low one and the spare argument is ignored.
  const std::uint64_t value = (1ull << 32) + 1;
  EXPECT_EQ(FormatUInt64(value, "[%lu] ", 40), "[1] ");
  // The low word becomes 1 + 0xFFFFFFFE = 0xFFFFFFFF without a carry into the high word.
  EXPECT_EQ(FormatUInt64(value + 0xFFFFFFFEull, "[%lu] ", 40), "[4294967295] ");
  EXPECT_EQ(FormatUInt64(0x0000000500000007ull, "%lu:%lu", 40), "7:5");
  EXPECT_EQ(FormatUInt64(123456, "[%lu] ", 5), "[123");
}

}  // namespace
